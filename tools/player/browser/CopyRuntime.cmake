# Copies the files a page loads from the installed npm packages (FROM, a node_modules
# folder) into the data folder (TO): Ruffle's loader, its core scripts and their
# WebAssembly modules (named by content hashes, hence the patterns), and flv.js.
file(MAKE_DIRECTORY ${TO})
file(GLOB ruffle_files ${FROM}/@ruffle-rs/ruffle/ruffle.js ${FROM}/@ruffle-rs/ruffle/core.ruffle.*.js
     ${FROM}/@ruffle-rs/ruffle/*.wasm)
file(GLOB old_files ${TO}/ruffle.js ${TO}/core.ruffle.*.js ${TO}/*.wasm)
if(old_files)
  file(REMOVE ${old_files})
endif()
list(FILTER ruffle_files EXCLUDE REGEX "\\.map$")
file(COPY ${ruffle_files} ${FROM}/flv.js/dist/flv.min.js DESTINATION ${TO})
# Their licences travel with them.
file(COPY_FILE ${FROM}/@ruffle-rs/ruffle/LICENSE_MIT ${TO}/ruffle.LICENSE_MIT)
file(COPY_FILE ${FROM}/@ruffle-rs/ruffle/LICENSE_APACHE ${TO}/ruffle.LICENSE_APACHE)
file(COPY_FILE ${FROM}/flv.js/LICENSE ${TO}/flv.js.LICENSE)
