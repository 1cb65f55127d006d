# Writes WEB_DIR/floxar-worker.js from WORKER, its cache named after a hash
# of the files it keeps: a new build is a new worker that replaces the old
# cache, an unchanged build keeps it.
set(text "")
foreach(file floxar.html floxar.js floxar.wasm manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${WEB_DIR}/${file} hash)
  string(APPEND text ${hash})
endforeach()
string(SHA256 version "${text}")
string(SUBSTRING ${version} 0 16 FLOXAR_WEB_VERSION)
configure_file(${WORKER} ${WEB_DIR}/floxar-worker.js @ONLY)
