# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# Writes the page's service worker (page/sw.js.in) for one build: its cache
# is named after a hash of every file it keeps, so that a new build is a new
# worker, which replaces the old one's files on the next visit.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DFILES="a|b|..." -P service_worker.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
foreach(name ${FILES})
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING ${build_hash} 0 16 ZEP_BUILD_HASH)
set(ZEP_CACHED_FILES "'./'")
foreach(name ${FILES})
  string(APPEND ZEP_CACHED_FILES ", '${name}'")
endforeach()
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
