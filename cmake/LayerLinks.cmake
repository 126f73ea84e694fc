# The link half of the layer test: a listing of every library of the tree
# with its folder and its direct links, which tools/check-layers.sh --links
# holds against cmake/layers.txt. One line per library:
#
#   target folder link...
#
# folder is relative to the top of the checkout. Links are as the build
# uses them: generator expressions evaluated for the target, and CMake's
# markers of the directory that added a link left out. Modules, shared
# libraries and programs are final and not listed; nor are libraries of
# other people's code built from outside the checkout.

# Gathers the folders below dir that the build added, dir included.
function(lumeta_added_folders dir out)
  set(folders ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    lumeta_added_folders(${sub} below)
    list(APPEND folders ${below})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(lumeta_write_layer_links file)
  lumeta_added_folders(${PROJECT_SOURCE_DIR} folders)
  set(content "")
  foreach(dir IN LISTS folders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE ours)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${dir}" NORMALIZE fetched)
    if(NOT ours OR (fetched AND NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR))
      continue()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    if(folder STREQUAL "")
      set(folder .)
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
        set(property LINK_LIBRARIES)
      elseif(type STREQUAL "INTERFACE_LIBRARY")
        set(property INTERFACE_LINK_LIBRARIES)
      else()
        continue()
      endif()
      set(links "$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},${property}>>")
      string(APPEND content "${target} ${folder} $<JOIN:$<FILTER:${links},EXCLUDE,^::@>, >\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()

# The listing is written once the whole tree is read, so that it sees links
# added by any folder, whichever calls this. A deferred call reads its
# arguments only when it runs, in the top folder's scope, so the file name
# goes in as text.
function(lumeta_layer_links file)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL lumeta_write_layer_links [[${file}]])")
endfunction()
