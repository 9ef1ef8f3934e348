# Lays out the site: the page's own files, the library built as WebAssembly, the
# catalogues of its languages and the program's pictures, then the service worker, which names every file to keep for use
# offline and a cache version taken from their content, so that a changed site replaces
# the cached one at the next visit. Every file but the page and the service worker lies in
# a folder named by that version (v/VERSION/), so that no cache between the server and the
# page can hand one version's file to another version.
# Run as: cmake -DSOURCE_DIR=... -DLIBRARY_DIR=... -DTRANSLATIONS_DIR=... -DLANGUAGES=...
#               -DPICTURES_DIR=... -DPICTURES=... -DVERSION=... -DSITE_DIR=... -P site.cmake

file(REMOVE_RECURSE ${SITE_DIR})
set(stage ${SITE_DIR}/stage)
file(COPY ${SOURCE_DIR}/ DESTINATION ${stage} PATTERN sw.js EXCLUDE)
file(COPY ${LIBRARY_DIR}/rotalyn.js ${LIBRARY_DIR}/rotalyn.wasm DESTINATION ${stage}/lib)
# The preview's module, where the build has one. The service worker keeps it once it has
# been used rather than at the first visit, which would otherwise fetch the emulator too.
if(EXISTS ${LIBRARY_DIR}/preview.js)
    file(COPY ${LIBRARY_DIR}/preview.js ${LIBRARY_DIR}/preview.wasm DESTINATION ${stage}/lib)
else()
    file(REMOVE ${stage}/js/previewworker.js)
endif()
# Every language's catalogue is kept at the first visit, so that the page changes language
# offline too. The pseudo-language's, for the tests, is served but never kept.
foreach(language IN LISTS LANGUAGES ITEMS qps)
    file(COPY ${TRANSLATIONS_DIR}/${language}.json DESTINATION ${stage}/translations)
endforeach()
foreach(picture IN LISTS PICTURES)
    file(COPY ${PICTURES_DIR}/${picture} DESTINATION ${stage}/pictures)
endforeach()

file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(fingerprint "${VERSION}")
foreach(file IN LISTS files)
    file(SHA256 ${stage}/${file} hash)
    string(APPEND fingerprint " ${file} ${hash}")
endforeach()
string(SHA256 SITE_VERSION "${fingerprint}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)

set(versioned v/${SITE_VERSION})
file(MAKE_DIRECTORY ${SITE_DIR}/v)
file(RENAME ${stage} ${SITE_DIR}/${versioned})
# The page stays at the site's address, its own addresses now into the version's folder.
file(READ ${SITE_DIR}/${versioned}/index.html page)
string(REGEX REPLACE "(href|src|srcset)=\"([A-Za-z][^\":]*)\"" "\\1=\"${versioned}/\\2\"" page "${page}")
file(WRITE ${SITE_DIR}/index.html "${page}")
file(REMOVE ${SITE_DIR}/${versioned}/index.html)
# The installed app still starts at, and covers, the site's address.
set(manifest ${SITE_DIR}/${versioned}/manifest.webmanifest)
file(READ ${manifest} text)
string(REGEX REPLACE "\"(start_url|scope|action)\": \"\\./\"" "\"\\1\": \"../../\"" text "${text}")
file(WRITE ${manifest} "${text}")

set(file_list "    './',\n")
set(later_list "")
list(REMOVE_ITEM files index.html)
foreach(file IN LISTS files)
    if(file STREQUAL "translations/qps.json")
        # Fetched as any other file, never kept.
    elseif(file MATCHES "^(lib/preview\\.|js/previewworker\\.js$)")
        string(APPEND later_list "    '${versioned}/${file}',\n")
    else()
        string(APPEND file_list "    '${versioned}/${file}',\n")
    endif()
endforeach()
set(SITE_FILES "${file_list}")
set(SITE_FILES_WHEN_USED "${later_list}")
configure_file(${SOURCE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
