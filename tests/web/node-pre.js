// The unit tests run under node, which has no navigator before node 21; SDL asks it for the
// platform and the preferred languages.
if (typeof navigator === 'undefined') {
  globalThis.navigator = { userAgent: 'node', languages: ['en-US'], language: 'en-US' };
}
