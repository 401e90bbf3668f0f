// Watching a recording in the page, with the desktop's replay keys: a file picked ("Watch a
// recording") or dropped on the page, a finished game's (Module.watchRecording(bytes), for the
// page's list), or the address's ?replay=URL, from this site only. A page opened with ?replay=
// never opens the player's folder (storage.js and share.js leave it alone), so that nothing of
// the player's is written and only the settings are read (below); a game in progress is kept,
// as when the page is hidden, before a recording takes its place, and goes on after the
// replay's Escape. A recording the game refuses (broken, forged, too big) is told in a
// sentence, and the game goes on.
var WATCHED_RECORDING = '/tmp/watched.rec'; // where the game reads it (replay_window_web.cpp)
var FETCH_WAIT_MS = 30000; // a server that has not sent the recording by then never will
Module.arguments = Module.arguments || [];
Module.watchOnly = new URLSearchParams(location.search).has('replay');
Module.watching = false; // a replay has the canvas

// A page that only watches shows the recording in the player's look and with the player's keys,
// as the desktop's --replay does: the settings file alone is read out of the browser's storage
// (the copy a closed page left in localStorage first, as storage.js takes it) into the page's
// memory, where nothing is stored back. The folder's database is opened only when it is there:
// reading creates nothing.
Module.preRun = (Module.preRun || []).concat(function () {
  if (!Module.watchOnly) return;
  addRunDependency('player-settings');
  var done = function (bytes) {
    if (bytes) {
      FS.mkdirTree(PLAYER_FOLDER);
      FS.writeFile(PLAYER_FOLDER + '/settings', bytes);
    }
    removeRunDependency('player-settings');
  };
  try {
    var copy = JSON.parse(localStorage.getItem(PLAYER_COPY) || 'null');
    if (copy && typeof copy.files === 'object' && typeof copy.files.settings === 'string') {
      done(fromBase64(copy.files.settings));
      return;
    }
  } catch (error) {
    // an unreadable copy is storage.js's to set aside; the stored folder is read
  }
  if (!window.indexedDB || !indexedDB.databases) {
    done(null);
    return;
  }
  indexedDB.databases().then(function (all) {
    if (!all.some(function (d) { return d.name === PLAYER_FOLDER; })) {
      done(null);
      return;
    }
    FS.mkdirTree(PLAYER_FOLDER);
    FS.mount(IDBFS, {}, PLAYER_FOLDER);
    FS.syncfs(true, function (error) {
      var bytes = null;
      try {
        if (!error) bytes = FS.readFile(PLAYER_FOLDER + '/settings');
      } catch (missing) {
        // no settings kept: the default look and keys
      }
      FS.unmount(PLAYER_FOLDER);
      done(bytes);
    });
  }, function () { done(null); });
});

// The largest recording the game takes, in bytes (game/recording.h).
function recordingSizeLimit() {
  return Module._ash_recording_size_limit();
}

function sizeRefusal(size) {
  return 'it is ' + size + ' bytes long, more than any recording (at most ' +
         recordingSizeLimit() + ').';
}

// Back to the game without the address's question.
function playTheGame() {
  location.replace(location.pathname + location.hash);
}

// A refusal. With `goesOn`, over what the page showed (the game, or a replay), which goes on;
// else (nothing left to show) with the way to the game.
function tellRecordingRefused(text, goesOn) {
  var sentence = 'The recording is refused: ' + text.replace(/([^.!?])$/, '$1.');
  if (!goesOn) {
    showNotice('The recording is refused.', sentence, 'Play');
    document.getElementById('notice-button').onclick = playTheGame;
    return;
  }
  var playing = Module.playing; // the notice holds the frames until it is answered
  askOverPicture('The recording is refused.', sentence + (Module.watching ? ' The replay' :
                 ' Your game') + ' goes on.', 'Go on', null, function () {
                   Module.playing = playing;
                   Module.canvas.focus({preventScroll: true});
                   Module.wake(true);
                 });
}

// What the game tells (replay_window_web.cpp, loop_web.cpp).
Module.replayRefused = function (why, goesOn) { tellRecordingRefused(why, goesOn === 1); };
Module.replayEnded = function () {
  if (!Module.watchOnly) {
    playTheGame(); // the game kept when the replay began goes on
    return;
  }
  askOverPicture('The replay has ended.', 'Watch it again from the start, or play a game of ' +
                 'your own.', 'Watch again', 'Play', function () { location.reload(); },
                 playTheGame);
};
// The panel's rows about the replay ("REPLAY paused", "speed 1x", "turn 7", "of 12"), also for
// screen readers.
Module.replayShown = function (rows) {
  if (rows === Module.replayRows) return;
  Module.replayRows = rows;
  var status = document.getElementById('replay-status');
  if (status) status.textContent = rows.split('\n').join(', ');
};

// The recording's bytes to the game: true when it plays, false when refused (and told).
Module.watchRecording = function (bytes) {
  if (!Module.calledRun) { // the game's start waits for the player's files or an answer
    tellRecordingRefused('the game has not started in this page yet; wait for its first ' +
                         'picture, then open the recording again.', !Module.watchOnly);
    return false;
  }
  if (bytes.length > recordingSizeLimit()) {
    tellRecordingRefused(sizeRefusal(bytes.length), true);
    return false;
  }
  FS.writeFile(WATCHED_RECORDING, bytes);
  var shown = Module._ash_watch_recording() === 1;
  FS.unlink(WATCHED_RECORDING);
  if (shown) {
    hideNotice(); // the end of a game's, say
    Module.playing = true;
    Module.canvas.focus({preventScroll: true});
  }
  return shown;
};

function watchFile(file) {
  if (!file) return;
  if (file.size > recordingSizeLimit()) {
    tellRecordingRefused(sizeRefusal(file.size), Module.calledRun);
    return;
  }
  file.arrayBuffer().then(function (data) { Module.watchRecording(new Uint8Array(data)); },
                          function (error) {
                            var why = 'the file could not be read (' + error + ').';
                            tellRecordingRefused(why, Module.calledRun);
                          });
}

// The recording at the address's ?replay=, this site's only, as bytes; a refusal says why.
function fetchRecording(address) {
  var url;
  try {
    url = new URL(address, location.href);
  } catch (error) {
    return Promise.reject('the address "' + address + '" names no file.');
  }
  if (url.origin !== location.origin)
    return Promise.reject(url.href + ' is on another site, and this page plays recordings ' +
                          'from its own site (' + location.origin + ') only.');
  var limit = recordingSizeLimit(), stop = new AbortController();
  var timer = setTimeout(function () { stop.abort(); }, FETCH_WAIT_MS);
  var told = function (why) {
    throw 'it could not be fetched from ' + url.href + ': ' + why;
  };
  // Not kept by the service worker (no-store): a recording is watched once.
  var asked = {credentials: 'same-origin', cache: 'no-store', signal: stop.signal};
  return fetch(url.href, asked).then(function (answer) {
    if (answer.url && new URL(answer.url).origin !== location.origin)
      told('it was sent on to another site.');
    if (!answer.ok) told('the server answered ' + answer.status + ' ' + answer.statusText + '.');
    var length = Number(answer.headers.get('Content-Length'));
    if (length > limit) throw sizeRefusal(length);
    var reader = answer.body.getReader(), parts = [], size = 0;
    var read = function () {
      return reader.read().then(function (part) {
        if (part.done) return;
        size += part.value.length;
        if (size > limit) {
          reader.cancel();
          throw sizeRefusal(size);
        }
        parts.push(part.value);
        return read();
      });
    };
    return read().then(function () {
      var bytes = new Uint8Array(size), at = 0;
      parts.forEach(function (part) {
        bytes.set(part, at);
        at += part.length;
      });
      return bytes;
    });
  }).catch(function (error) {
    if (typeof error === 'string') throw error;
    told(stop.signal.aborted ? 'it did not arrive within ' + FETCH_WAIT_MS / 1000 + ' seconds.'
                             : 'the network failed (' + error.message + ').');
  }).finally(function () { clearTimeout(timer); });
}

Module.preRun = (Module.preRun || []).concat(function () {
  if (!Module.watchOnly) return;
  addRunDependency('watched-recording');
  fetchRecording(new URLSearchParams(location.search).get('replay')).then(function (bytes) {
    FS.writeFile(WATCHED_RECORDING, bytes);
    Module.arguments.push('--replay', WATCHED_RECORDING);
    removeRunDependency('watched-recording');
  }, function (why) {
    document.getElementById('loading').style.display = 'none';
    tellRecordingRefused(why, false);
  });
});

// The picker's button beside the finished games' (at the name entry and at the end of a game),
// the status for screen readers, and a file dropped anywhere on the page.
(function () {
  var button = document.createElement('button'), picker = document.createElement('input');
  var status = document.createElement('div');
  button.id = 'watch-button';
  button.textContent = 'Watch a recording';
  button.style.cssText = 'position: fixed; top: 2.6em; right: 0.5em; z-index: 2; display: none;' +
                         'font: 16px monospace; padding: 0.2em 0.8em';
  picker.id = 'watch-file';
  picker.type = 'file';
  picker.accept = '.rec';
  picker.hidden = true;
  status.id = 'replay-status';
  status.setAttribute('role', 'status');
  status.style.cssText = 'position: absolute; width: 1px; height: 1px; overflow: hidden;' +
                         'clip: rect(0 0 0 0)';
  button.onclick = function () { picker.click(); };
  picker.onchange = function () {
    watchFile(picker.files[0]);
    picker.value = '';
  };
  document.body.appendChild(button);
  document.body.appendChild(picker);
  document.body.appendChild(status);
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    var files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length) watchFile(files[0]);
  });
  var drawn = Module.frameDrawn;
  Module.frameDrawn = function () {
    drawn();
    var screen = Module.watching ? 0 : Module._ash_screen();
    button.style.display = screen === SCREEN_NAME || screen === SCREEN_ENDED ? 'block'
                                                                                  : 'none';
  };
})();
