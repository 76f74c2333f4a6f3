# Writes the header that tells the program which printing module is its own:
# cmake -DMODULE=<module> -DOUTPUT=<header> -P ModuleDigest.cmake
file(SIZE ${MODULE} size)
file(SHA256 ${MODULE} sha256)
file(WRITE ${OUTPUT}
  "// Made by the build from the printing module as linked; see ui/CMakeLists.txt.\n"
  "#pragma once\n"
  "#define QUORALIX_PRINT_MODULE_SIZE ${size}\n"
  "#define QUORALIX_PRINT_MODULE_SHA256 \"${sha256}\"\n")
