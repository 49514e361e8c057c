# Writes the service worker (sw.js) into the site folder with the build's version: a digest of
# the files it keeps, so that any change to them is a new version (cmake -P, after each link).
#   cmake -DSITE=folder -DTEMPLATE=tools/web/sw.js -P tools/web/ServiceWorker.cmake
set(files index.html quorvel.js quorvel.wasm quorvel.data manifest.webmanifest
          icon-192.png icon-512.png apple-touch-icon.png favicon.png)
set(digests "")
set(list "")
foreach(file ${files})
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "${SITE}/${file} is missing: the service worker would keep an incomplete build")
  endif()
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${digest}")
  string(APPEND list "\"${file}\", ")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 VERSION)
string(REGEX REPLACE ", $" "" FILES "${list}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
