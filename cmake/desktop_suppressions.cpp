// Linked into sanitizer builds of the programs that use the desktop's libraries. Each line names
// one of those libraries, so that nothing in Belvora's own code is hidden.

/// GLib and WebKit lock with bare futexes, which the sanitizer cannot see, so their own calls of
/// malloc, memcpy and the like look like races.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libglib-2.0.so\n"
         "called_from_lib:libgobject-2.0.so\n"
         "called_from_lib:libgio-2.0.so\n"
         "called_from_lib:libwebkit2gtk-4.1.so\n"
         "called_from_lib:libjavascriptcoregtk-4.1.so\n";
}

/// Fontconfig keeps its patterns behind offsets instead of pointers, and JavaScriptCore what its
/// threads own in memory of its own, so both look unreachable.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}
