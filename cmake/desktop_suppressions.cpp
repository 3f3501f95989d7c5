// Linked into sanitizer builds of the programs that use the desktop's libraries. Each line names
// one of those libraries, so that nothing in Belvora's own code is hidden.

extern "C" const char* __tsan_default_suppressions() {
  // These lock with bare futexes and atomics, which the sanitizer cannot see, so their own calls of
  // malloc, memcpy and the like look like races.
  return "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libgobject-2.0.so\n"
         "called_from_lib:libgio-2.0.so\n"
         "called_from_lib:libfontconfig.so\n"
         "called_from_lib:libwebkit2gtk-4.1.so\n"
         "called_from_lib:libjavascriptcoregtk-4.1.so\n"
         // GLib unlocks by a tail call, so its callers seem to unlock what nobody has locked.
         "called_from_lib:libatk-1.0.so\n"
         "called_from_lib:libgdk-3.so\n"
         "called_from_lib:libgdk_pixbuf-2.0.so\n"
         "called_from_lib:libgtk-3.so\n"
         "called_from_lib:libpango-1.0.so\n"
         "called_from_lib:libpangocairo-1.0.so\n"
         "called_from_lib:libpangoft2-1.0.so\n";
}

/// Fontconfig keeps its patterns behind offsets instead of pointers, and JavaScriptCore what its
/// threads own in memory of its own, so both look unreachable.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}
