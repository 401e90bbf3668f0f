// The player's folder (the game's SDL_GetPrefPath("", "ash-moors"), which SDL puts under /libsdl
// on the web) kept in the browser's IndexedDB: read in before the game starts, and written back
// after every frame that changed a file in it, so that a reload resumes the saved game.
var PLAYER_FOLDER = '/libsdl/ash-moors';
var playerFiles = {seen: '', syncing: false, again: false, done: []};

Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdirTree(PLAYER_FOLDER);
  FS.mount(IDBFS, {}, PLAYER_FOLDER);
  addRunDependency('player-files');
  FS.syncfs(true, function (error) {
    if (error) console.warn('The saved game could not be read from the browser: ' + error);
    playerFiles.seen = playerFilesSignature();
    removeRunDependency('player-files');
  });
});

// Names, sizes and times of the folder's files: cheap to take after each frame.
function playerFilesSignature() {
  return FS.readdir(PLAYER_FOLDER).filter(function (name) {
    return name !== '.' && name !== '..';
  }).map(function (name) {
    var stat = FS.stat(PLAYER_FOLDER + '/' + name);
    return name + ':' + stat.size + ':' + stat.mtime.getTime();
  }).join('/');
}

// Writes the folder back to IndexedDB, one write at a time; `then` runs when it is stored.
function storePlayerFiles(then) {
  if (then) playerFiles.done.push(then);
  if (playerFiles.syncing) {
    playerFiles.again = true;
    return;
  }
  playerFiles.syncing = true;
  playerFiles.seen = playerFilesSignature();
  FS.syncfs(false, function (error) {
    if (error) console.warn('The saved game could not be stored in the browser: ' + error);
    playerFiles.syncing = false;
    if (playerFiles.again) {
      playerFiles.again = false;
      storePlayerFiles();
      return;
    }
    var done = playerFiles.done;
    playerFiles.done = [];
    done.forEach(function (f) { f(); });
  });
}

Module.storePlayerFilesIfChanged = function (then) {
  if (playerFilesSignature() !== playerFiles.seen || playerFiles.syncing)
    storePlayerFiles(then);
  else if (then)
    then();
};

// A file of the player's folder (e.g. 'recordings/current.rec') as bytes, or null without it.
Module.readPlayerFile = function (name) {
  try {
    return FS.readFile(PLAYER_FOLDER + '/' + name);
  } catch (error) {
    return null;
  }
};
