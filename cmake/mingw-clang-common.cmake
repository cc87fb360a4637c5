# Clang and lld for a MinGW-w64 target, with the headers and libraries of Debian's MinGW-w64 GCC
# (its posix thread model, like the GCC build). Set LEDBANNER_MINGW_TRIPLE first.
#
# Clang 14 does not find Debian's MinGW C++ library by itself (its folder is named "12-posix",
# not a plain version) and would fall back to the host's /usr/include: the folder is asked of the
# MinGW GCC driver instead, and the sysroot keeps the host's headers out.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${LEDBANNER_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${LEDBANNER_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${LEDBANNER_MINGW_TRIPLE}-windres)
# Archives with a COFF symbol index, which lld needs.
set(CMAKE_AR /usr/bin/${LEDBANNER_MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB /usr/bin/${LEDBANNER_MINGW_TRIPLE}-ranlib)
set(CMAKE_STRIP /usr/bin/${LEDBANNER_MINGW_TRIPLE}-strip)
set(CMAKE_SYSROOT /usr/${LEDBANNER_MINGW_TRIPLE})

execute_process(
  COMMAND ${LEDBANNER_MINGW_TRIPLE}-g++-posix -print-libgcc-file-name
  OUTPUT_VARIABLE ledbanner_libgcc
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(ledbanner_gcc_dir ${ledbanner_libgcc} DIRECTORY)
set(ledbanner_cxx_include ${ledbanner_gcc_dir}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${ledbanner_cxx_include} ${ledbanner_cxx_include}/${LEDBANNER_MINGW_TRIPLE}
    ${ledbanner_cxx_include}/backward)
# libstdc++ of the posix thread model calls winpthread.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${ledbanner_gcc_dir} -lpthread")

set(CMAKE_FIND_ROOT_PATH /usr/${LEDBANNER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
