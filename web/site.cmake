# Lays out the site: the page's own files, the library built as WebAssembly and the
# program's pictures, then the service worker, which names every file to keep for use
# offline and a cache version taken from their content, so that a changed site replaces
# the cached one at the next visit.
# Run as: cmake -DSOURCE_DIR=... -DLIBRARY_DIR=... -DPICTURES_DIR=... -DPICTURES=...
#               -DVERSION=... -DSITE_DIR=... -P site.cmake

file(REMOVE_RECURSE ${SITE_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${SITE_DIR} PATTERN sw.js EXCLUDE)
file(COPY ${LIBRARY_DIR}/rotalyn.js ${LIBRARY_DIR}/rotalyn.wasm DESTINATION ${SITE_DIR}/lib)
# The preview's module, where the build has one. The service worker keeps it once it has
# been used rather than at the first visit, which would otherwise fetch the emulator too.
if(EXISTS ${LIBRARY_DIR}/preview.js)
    file(COPY ${LIBRARY_DIR}/preview.js ${LIBRARY_DIR}/preview.wasm DESTINATION ${SITE_DIR}/lib)
else()
    file(REMOVE ${SITE_DIR}/js/previewworker.js)
endif()
foreach(picture IN LISTS PICTURES)
    file(COPY ${PICTURES_DIR}/${picture} DESTINATION ${SITE_DIR}/pictures)
endforeach()

file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(SORT files)
set(fingerprint "${VERSION}")
set(file_list "")
set(later_list "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE_DIR}/${file} hash)
    string(APPEND fingerprint " ${file} ${hash}")
    # The page is asked for by its folder's address.
    if(file STREQUAL "index.html")
        set(file "./")
    endif()
    if(file MATCHES "^(lib/preview\\.|js/previewworker\\.js$)")
        string(APPEND later_list "    '${file}',\n")
    else()
        string(APPEND file_list "    '${file}',\n")
    endif()
endforeach()
string(SHA256 SITE_VERSION "${fingerprint}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
set(SITE_FILES "${file_list}")
set(SITE_FILES_WHEN_USED "${later_list}")
configure_file(${SOURCE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
