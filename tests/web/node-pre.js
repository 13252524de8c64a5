// The unit tests run under node, which has no navigator before node 21; SDL asks it for the
// platform and the preferred languages.
if (typeof navigator === 'undefined') {
  globalThis.navigator = { userAgent: 'node', languages: ['en-US'], language: 'en-US' };
}

// A failed screenshot comparison keeps its pictures in ./screenshot-failures; under node that
// folder is mounted from the real one, so the pictures outlive the run as on the desktop.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  var dir = require('path').join(process.cwd(), 'screenshot-failures');
  require('fs').mkdirSync(dir, { recursive: true });
  FS.mkdir('/screenshot-failures');
  FS.mount(NODEFS, { root: dir }, '/screenshot-failures');
}]);
