// A game asked for by the page's address: ?daily plays the day's daily game, ?seed=N a new game
// from seed N, as --daily and --seed N do on a desktop. Once the player's folder is read
// (storage.js), a kept game is not set aside unasked: the page asks first, and the game kept
// goes on unless the player chooses the new one (then --new sets it aside as save.abandoned).
// The address is then cleared of its question, so that a reload goes on with the game begun.
var SEED_LIMIT = 4294967295;
Module.arguments = Module.arguments || []; // the very list main is given (the runtime's own)

function askedSeed() {
  var query = new URLSearchParams(location.search);
  if (query.has('daily')) return {args: ['--daily'], what: 'the daily game of today'};
  if (!query.has('seed')) return null;
  var text = query.get('seed');
  if (!/^[0-9]{1,10}$/.test(text) || Number(text) > SEED_LIMIT)
    return {refused: 'The address asks for the seed "' + text + '", which is no whole number ' +
                     'from 0 to ' + SEED_LIMIT + '.'};
  return {args: ['--seed', String(Number(text))], what: 'a new game from seed ' + Number(text)};
}

function forgetAskedSeed() {
  if (history.replaceState) history.replaceState(null, '', location.pathname + location.hash);
}

// The notice over the picture, its button answering `yes`; with `noLabel`, a second button
// beside it answers `no`.
function askOverPicture(title, text, yesLabel, noLabel, yes, no) {
  showNotice(title, text, yesLabel);
  var first = document.getElementById('notice-button'), second = document.createElement('button');
  var reload = first.onclick;
  second.id = 'notice-second';
  second.textContent = noLabel;
  if (noLabel) first.insertAdjacentElement('afterend', second);
  var answer = function (choice) {
    first.onclick = reload;
    second.remove();
    hideNotice();
    choice();
  };
  first.onclick = function () { answer(yes); };
  second.onclick = function () { answer(no); };
}

Module.preRun = (Module.preRun || []).concat(function () {
  if (Module.watchOnly) return; // a page that only watches a recording (replay.js)
  var asked = askedSeed();
  if (!asked) return;
  addRunDependency('asked-seed');
  Module.playerFilesRead = function () {
    var begin = function (args) {
      forgetAskedSeed();
      args.forEach(function (arg) { Module.arguments.push(arg); });
      removeRunDependency('asked-seed');
    };
    if (asked.refused) {
      askOverPicture('The seed is refused.', asked.refused + ' The game goes on as it was.',
                     'Play', null, function () { begin([]); });
      return;
    }
    if (!FS.analyzePath(PLAYER_FOLDER + '/save').exists) {
      begin(asked.args);
      return;
    }
    askOverPicture('A game is kept in this browser.', 'The address asks for ' + asked.what +
                   '. Begin it, and the game kept is set aside (as save.abandoned), or go on ' +
                   'with the game kept?', 'Begin the new game', 'Go on with the game kept',
                   function () { begin(['--new'].concat(asked.args)); },
                   function () { begin([]); });
  };
});
