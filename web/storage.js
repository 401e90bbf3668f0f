// The player's folder (the game's SDL_GetPrefPath("", "ash-moors"), which SDL puts under /libsdl
// on the web) kept in the browser's IndexedDB: read in before the game starts, and written back
// after every frame that changed a file in it, so that a reload resumes the saved game. When
// the page is hidden or closed the game is saved at once and copied into localStorage, which
// a closing browser still writes; the next start takes that copy over IndexedDB's and stores it
// there. One tab at a time has the folder: a Web Lock, held while the page lives; another tab
// says so and waits for it.
var PLAYER_FOLDER = '/libsdl/ash-moors';
var PLAYER_COPY = 'ash-moors player files'; // the localStorage key of the copy
var GAME_LOCK = 'ash-moors game';
var playerFiles = {seen: '', syncing: false, again: false, done: [], copies: 0, pending: 0,
                   failures: 0};
var STORE_TRIES = 3; // stores made again after a failure before it is told

Module.preRun = (Module.preRun || []).concat(function () {
  if (Module.watchOnly) return; // a page that only watches a recording (replay.js)
  addRunDependency('player-files');
  var open = function () {
    FS.mkdirTree(PLAYER_FOLDER);
    FS.mount(IDBFS, {}, PLAYER_FOLDER);
    FS.syncfs(true, function (error) {
      if (error) console.warn('The saved game could not be read from the browser: ' + error);
      if (takePlayerCopy()) storePlayerFiles();
      else playerFiles.seen = playerFilesSignature();
      if (Module.playerFilesRead) Module.playerFilesRead(); // the address's seed (share.js)
      removeRunDependency('player-files');
    });
  };
  if (!navigator.locks) {
    open(); // a browser without Web Locks: no guard against a second tab
    return;
  }
  var hold = function () {
    open();
    return new Promise(function () {}); // held until the page goes
  };
  navigator.locks.request(GAME_LOCK, {ifAvailable: true}, function (lock) {
    if (lock) return hold();
    // Nothing is read or written meanwhile; the game starts here once the other tab is gone
    // (one just closed may hold the lock a moment longer).
    Module.openElsewhere();
    navigator.locks.request(GAME_LOCK, function () {
      Module.hideNotice();
      return hold();
    });
  });
});

function playerFileNames() {
  return FS.readdir(PLAYER_FOLDER).filter(function (name) {
    return FS.isFile(FS.stat(PLAYER_FOLDER + '/' + name).mode);
  });
}

// Names, sizes and times of the folder's files: cheap to take after each frame.
function playerFilesSignature() {
  return playerFileNames().map(function (name) {
    var stat = FS.stat(PLAYER_FOLDER + '/' + name);
    return name + ':' + stat.size + ':' + stat.mtime.getTime();
  }).join('/');
}

function toBase64(bytes) {
  var text = '';
  for (var i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text);
}

function fromBase64(text) {
  var binary = atob(text), bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The recording of the game in progress goes with the save, so that the resumed game goes on
// recording it; the finished recordings and stories wait for IndexedDB.
var CURRENT_RECORDING = 'recordings/current.rec';

// The folder's files into localStorage, at once.
function copyPlayerFiles() {
  var files = {};
  playerFileNames().forEach(function (name) {
    files[name] = toBase64(FS.readFile(PLAYER_FOLDER + '/' + name));
  });
  try {
    files[CURRENT_RECORDING] = toBase64(FS.readFile(PLAYER_FOLDER + '/' + CURRENT_RECORDING));
  } catch (error) {
    // no game is being recorded
  }
  try {
    localStorage.setItem(PLAYER_COPY, JSON.stringify({copiedAt: Date.now(), files: files}));
    playerFiles.pending = ++playerFiles.copies;
  } catch (error) {
    console.warn('The game could not be copied into the browser\'s local storage: ' + error);
  }
}

// A copy left by a page that closed before IndexedDB stored it, written over the folder's
// files; true when there was one.
function takePlayerCopy() {
  var copy;
  try {
    copy = JSON.parse(localStorage.getItem(PLAYER_COPY) || 'null');
  } catch (error) {
    console.warn('The browser\'s copy of the game is unreadable and is left aside: ' + error);
    localStorage.removeItem(PLAYER_COPY);
    return false;
  }
  if (!copy || typeof copy.files !== 'object') return false;
  Object.keys(copy.files).forEach(function (name) {
    if (name === CURRENT_RECORDING) {
      try {
        FS.mkdir(PLAYER_FOLDER + '/recordings');
      } catch (error) {
        // it is there already
      }
      FS.writeFile(PLAYER_FOLDER + '/' + name, fromBase64(copy.files[name]));
    } else if (name.indexOf('/') < 0 && name !== '.' && name !== '..') {
      FS.writeFile(PLAYER_FOLDER + '/' + name, fromBase64(copy.files[name]));
    }
  });
  playerFiles.pending = ++playerFiles.copies;
  return true;
}

// Writes the folder back to IndexedDB, one write at a time; `then` runs when it is stored.
// A store begun after the localStorage copy was made holds all of it: the copy goes then.
function storePlayerFiles(then) {
  if (then) playerFiles.done.push(then);
  if (playerFiles.syncing) {
    playerFiles.again = true;
    return;
  }
  playerFiles.syncing = true;
  playerFiles.seen = playerFilesSignature();
  var covers = playerFiles.copies;
  FS.syncfs(false, function (error) {
    // A file the game replaced while the store waited for IndexedDB is missing when the store
    // reads it: the store fails, and is made again from the folder as it is now.
    if (error && ++playerFiles.failures <= STORE_TRIES) {
      playerFiles.again = true;
    } else if (error) {
      console.warn('The saved game could not be stored in the browser: ' + error);
      playerFiles.failures = 0;
    } else if (playerFiles.pending && covers >= playerFiles.pending) {
      localStorage.removeItem(PLAYER_COPY);
      playerFiles.pending = 0;
    }
    if (!error) playerFiles.failures = 0;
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
  if (Module.watchOnly || Module.watching) { // nothing of the player's changes (replay.js)
    if (then) then();
    return;
  }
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

// The page hidden or closed while the game runs: saved now, copied now, stored when it can.
Module.keepPlayerFilesNow = function () {
  if (!Module.playing || Module.watchOnly || Module.watching) return; // kept before the replay
  Module._ash_keep_game();
  copyPlayerFiles();
  storePlayerFiles();
};

// The finished games kept in the folder (a recording in recordings/ or a story in morgue/ under
// the same name, which begins with its date), newest first.
Module.finishedGames = function () {
  var names = {};
  [['recordings', '.rec'], ['morgue', '.txt']].forEach(function (kind) {
    var found = [];
    try {
      found = FS.readdir(PLAYER_FOLDER + '/' + kind[0]);
    } catch (error) {
      return; // no such folder yet
    }
    found.forEach(function (name) {
      if (/^[0-9]/.test(name) && name.slice(-4) === kind[1]) names[name.slice(0, -4)] = true;
    });
  });
  return Object.keys(names).sort().reverse();
};
