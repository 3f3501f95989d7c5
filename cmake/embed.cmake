# Run by bv_embed: writes STEM.cpp with the bytes of every file in FROM.
include(${CMAKE_CURRENT_LIST_DIR}/constant_name.cmake)

file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
foreach(file IN LISTS files)
  file(READ ${FROM}/${file} hex HEX)
  file(SIZE ${FROM}/${file} size)
  file(SHA256 ${FROM}/${file} digest)
  string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${hex}")
  list(LENGTH indexes index)
  list(APPEND indexes ${index})
  string(APPEND rows "  {\"${file}\", {\"${bytes}\", ${size}}, \"${digest}\"},\n")
  bv_constant_name(${file} constant)
  if(constant)
    string(APPEND named "extern constexpr std::string_view ${constant} = kFiles[${index}].bytes;\n")
  endif()
endforeach()

cmake_path(GET STEM FILENAME header)
file(WRITE ${STEM}.cpp "#include \"${header}.h\"
namespace ${NAMESPACE} {
constexpr util::EmbeddedFile kFiles[] = {
${rows}};
std::span<const util::EmbeddedFile> files() { return kFiles; }
${named}}
")
