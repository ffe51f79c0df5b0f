// The exit prompt and Back. Escape, the browser's Back key and its Back button all reach the
// game as Back; the game asks for the prompt, which leaves the game running underneath, and only
// the overlay takes touches.
(function (page) {
  'use strict';
  var canvas = document.getElementById('canvas');
  var prompt = document.getElementById('prompt');
  var bye = document.getElementById('bye');
  var quitting = false;

  page.showExitPrompt = function () {
    prompt.classList.add('shown');
    document.getElementById('no').focus();
  };
  function closePrompt() {
    prompt.classList.remove('shown');
    canvas.focus();
  }
  document.getElementById('no').addEventListener('click', closePrompt);
  document.getElementById('yes').addEventListener('click', function () {
    closePrompt();
    if (window.Module['_tw_web_quit']) window.Module['_tw_web_quit']();
    bye.classList.add('shown');
    document.getElementById('again').focus();
    // Give the history entry back, so the next Back leaves the page as it would anywhere.
    quitting = true;
    history.back();
  });
  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  function back() {
    if (bye.classList.contains('shown')) return;
    if (prompt.classList.contains('shown')) { closePrompt(); return; }
    if (window.Module['_tw_web_back']) window.Module['_tw_web_back']();
  }
  window.addEventListener('keyup', function (e) {
    if (e.key === 'Escape' || e.key === 'BrowserBack' || e.key === 'GoBack') {
      e.preventDefault();
      back();
    }
  });
  // One history entry of our own: the Back button pops it, and it is put back at once so the
  // next Back also stays in the game.
  history.replaceState({tarnwick: 'base'}, '');
  history.pushState({tarnwick: 'game'}, '');
  window.addEventListener('popstate', function () {
    if (quitting) return;
    history.pushState({tarnwick: 'game'}, '');
    back();
  });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
})(window.twPage);
