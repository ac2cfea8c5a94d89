# SPDX-License-Identifier: MIT
# The standard hardening for every build but the sanitizer one, as a
# distribution builds its packages: stack protector, FORTIFY (with
# optimisation only), stack clash and control-flow protection, full RELRO
# with immediate binding, and position-independent programs.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(QELVO_SANITIZE)
    return()
endif()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "QELVO_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        add_compile_options(${flag})
    endif()
endforeach()

# Level 3 where the compiler knows it (GCC 12, clang 16); redefined, not
# added to, so that a level given in the flags (dpkg-buildflags) is no
# warning.
set(fortify 2)
if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12) OR
   (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16))
    set(fortify 3)
endif()
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify}>")

add_link_options(-Wl,-z,relro,-z,now)
