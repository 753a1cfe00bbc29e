# The Debian packages the libraries link against, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(JPEG REQUIRED)
find_package(meshoptimizer REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
