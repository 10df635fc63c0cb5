#!/usr/bin/env bash
# The installed tree runs: installs the build into a temporary prefix, moves the
# prefix, and runs court check and court run from the moved copy; the moved copy's
# data is what it reads, and --root / COURT_ROOT pick another root.
# usage: installed_tree.sh BUILD_DIR [CMAKE [CXX|none]]; CXX builds a program against the
# installed libraries with find_package(court), "none" leaves that out.
set -euo pipefail
build=$1
cmake=${2:-cmake}
cxx=${3:-c++}
tmp=$(mktemp -d /tmp/court-prefix-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "installed tree: $*" >&2; exit 1; }

# The program reads the compiled-in source folder only as the data root's last resort
# (base/source_root.cpp); anywhere else it would ignore --root and read the source tree.
source=$(cd "$(dirname "$0")/../.." && pwd)
if stray=$(grep -rn COURT_SOURCE_DIR "$source/src" "$source/tools/court" | grep -v '^[^:]*/src/base/source_root.cpp:'); then
  fail "the compiled-in source folder read past the data root: $stray"
fi

"$cmake" --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
p=$tmp/moved
court=$p/bin/court
for f in bin/court share/court/res/views/view_classes.tsv share/court/src/data share/court/src/i18n/words_zh_cn.tsv \
         lib/cmake/court/courtConfig.cmake lib/cmake/court/courtTargets.cmake include/court/app/client.h; do
  [ -e "$p/$f" ] || fail "missing $f"
done
[ ! -e "$p/share/court/src/i18n/words.cpp" ] || fail "sources installed as data"

(cd "$tmp" && "$court" check >"$tmp/check.out") || { cat "$tmp/check.out"; fail "court check failed"; }
(cd "$tmp" && "$court" run --device "$tmp/device" --service "$tmp/service/service.db" >"$tmp/run.out") \
  || { tail "$tmp/run.out"; fail "court run failed"; }

# The moved copy's data is read, not the compiled-in source folder: what is taken from
# the moved copy (or from the root given) goes missing there.
name=activate_base
"$court" table "$name" >"$tmp/before.out"
cp -r "$p/share/court" "$tmp/other"
rm "$tmp/other/src/data/$name.tsv"
! "$court" table "$name" --root "$tmp/other" >/dev/null 2>&1 || fail "--root did not pick the other root"
! COURT_ROOT="$tmp/other" "$court" table "$name" >/dev/null 2>&1 || fail "COURT_ROOT did not pick the other root"
"$court" table "$name" --root "$p/share/court" | cmp -s - "$tmp/before.out" || fail "--root read another table"
rm -r "$p/share/court/res/views"
! "$court" check >/dev/null 2>&1 || fail "court check did not read the moved tree's res/"
rm "$p/share/court/res/ui/mainui/mainui.layout"
! "$court" run --device "$tmp/device2" --service "$tmp/service2/service.db" >/dev/null 2>&1 \
  || fail "court run did not read the moved tree's res/"

# Another program builds against the installed libraries with find_package(court).
if [ "$cxx" != none ]; then
mkdir "$tmp/consumer"
cat >"$tmp/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(court REQUIRED)
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE court::court)
CMAKE
cat >"$tmp/consumer/main.cpp" <<'CPP'
#include <cstdio>

#include "app/data_root.h"
#include "common/data_manager.h"

int main() {
  auto root = court::app::data_root(std::nullopt);
  if (!root.ok()) return 1;
  court::common::DataManager data((*root / "src" / "data").string(), court::Region::zh_cn);
  auto table = data.get("activate_base");
  if (!table.ok()) return 1;
  std::printf("%zu rows\n", (*table)->rows().size());
  return 0;
}
CPP
"$cmake" -S "$tmp/consumer" -B "$tmp/consumer/build" -DCMAKE_PREFIX_PATH="$p" -DCMAKE_CXX_COMPILER="$cxx" >"$tmp/consumer.out" 2>&1 &&
  "$cmake" --build "$tmp/consumer/build" >>"$tmp/consumer.out" 2>&1 || { cat "$tmp/consumer.out"; fail "find_package(court) failed"; }
COURT_ROOT="$p/share/court" "$tmp/consumer/build/consumer" >/dev/null || fail "the consumer did not run"
fi

# A root that is none is an error, not an empty root.
if "$court" check --root "$tmp/nowhere" 2>"$tmp/err.out"; then fail "--root of no folder was taken"; fi
grep -q "is no data root" "$tmp/err.out" || fail "unexpected error: $(cat "$tmp/err.out")"
echo "installed tree: check and run pass from a moved prefix"
