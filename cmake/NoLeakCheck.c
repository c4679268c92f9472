/* Linked into the content tools of a sanitized build. Fontconfig (under
 * cairo) keeps its caches until the process ends, which LeakSanitizer would
 * report as leaks of ours and fail the build; the tools run without leak
 * checks, everything else keeps them. ASAN_OPTIONS still wins. */
const char* __asan_default_options(void) { return "detect_leaks=0"; }
