# ostrel_module(<name> [FOLDERS <folders>...] [DEPS <targets>...])
# One library per subsystem folder, named ostrel_<name> (Ostrel::<name> once
# installed), built from every .cpp file of the folder, or of the listed
# concern folders below it for a module split that way. Headers are included by
# path from the repository root ("core/object.h"); installed, they live under
# include/ostrel/ and programs may write either "engine/ostrel.h" or
# <ostrel/engine/ostrel.h>. A folder without sources yet gives an interface
# target so that dependents link the same way before and after it fills.
# Libraries are static unless OSTREL_SHARED is on.
function(ostrel_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS" ${ARGN})
  if(NOT M_FOLDERS)
    set(M_FOLDERS .)
  endif()
  set(sources)
  foreach(folder ${M_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  ostrel_library(ostrel_${name} ${name} "${sources}" "${M_DEPS}")
endfunction()

# ostrel_library(<target> <export name> <sources> <deps>)
# The part of ostrel_module that does not glob: also used for libraries whose
# sources are made by the build (the built-in fonts).
function(ostrel_library target export_name sources deps)
  if(sources)
    if(OSTREL_SHARED)
      add_library(${target} SHARED ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:include/ostrel>
    $<INSTALL_INTERFACE:include>)
  target_link_libraries(${target} ${scope} ${deps})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  add_library(Ostrel::${export_name} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY OSTREL_LIBRARIES ${target})
endfunction()
