#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a technician gets it.
#   deb_test.sh build   BUILD SOURCE WORK  makes WORK/tarvo_*.deb from BUILD
#                       with scripts/make-deb.sh, checks what it holds and
#                       that lintian reports no error
#   deb_test.sh install BUILD SOURCE WORK  installs it (apt-get install
#                       ./tarvo_*.deb), runs the installed programs on the
#                       installed sample and compares with BUILD's programs,
#                       builds the find_package client against /usr, finds
#                       the plugin in QGIS's system plugin folder, then
#                       removes the package (dpkg -r tarvo)
# The install changes the machine's /usr: it runs as root (or through sudo)
# in CI (XGEO_REQUIRE_ORACLES=1) or when XGEO_PACKAGE_INSTALL=1, and skips
# (77) otherwise; a missing tool skips too, unless XGEO_REQUIRE_ORACLES=1.
set -euo pipefail
mode=$1 build=$2 source=$3 work=$4
readonly skip_status=77

skip() {
  if [ "${XGEO_REQUIRE_ORACLES:-}" = 1 ]; then
    echo "FAIL (required): $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit $skip_status
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

case "$mode" in
  build)
    for tool in dpkg-deb dpkg-shlibdeps lintian lrelease pandoc; do
      command -v "$tool" > /dev/null 2>&1 || skip "$tool missing (dpkg-dev, lintian, qttools5-dev-tools, pandoc)"
    done
    rm -rf "$work"
    mkdir -p "$work"
    bash "$source/scripts/make-deb.sh" --from-build "$build" "$work" > "$work/make-deb.log" 2>&1 ||
      { cat "$work/make-deb.log"; fail "make-deb.sh"; }
    deb=$(ls "$work"/tarvo_*_*.deb)
    version=$(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
    [ "$(basename "$deb")" = "tarvo_${version}_$(dpkg --print-architecture).deb" ] ||
      fail "package named $(basename "$deb"), expected tarvo_${version}_<arch>.deb"
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/contents"
    for path in /usr/bin/TarvoPairing /usr/bin/TarvoMover /usr/include/xgeo/xgeo.h \
      /usr/share/doc/tarvo/copyright /usr/share/doc/tarvo/changelog.gz \
      /usr/share/doc/tarvo/examples/parcelles_avant.mif /usr/share/doc/tarvo/examples/feuilles.mid \
      /usr/share/qgis/python/plugins/tarvo/__init__.py /usr/share/qgis/python/plugins/tarvo/metadata.txt \
      /usr/share/qgis/python/plugins/tarvo/icon.svg; do
      grep -qx "$path" "$work/contents" || fail "$path not in the package"
    done
    for pattern in '/usr/lib/.*libxgeo\.a' '/usr/lib/.*cmake/xgeo/xgeoConfig\.cmake' \
      '/usr/share/qgis/python/plugins/tarvo/i18n/tarvo_en\.qm' '/usr/share/doc/tarvo/qgis\.md'; do
      grep -qx "$pattern" "$work/contents" || fail "nothing like $pattern in the package"
    done
    for page in TarvoPairing TarvoMover; do
      grep -qx "/usr/share/man/man1/$page\.1\.gz" "$work/contents" || fail "manual page of $page missing"
      grep -qx "/usr/share/doc/tarvo/programs/$page\.md" "$work/contents" || fail "reference page of $page missing"
    done
    if grep -E '\.pyc$|__pycache__|\.ts$' "$work/contents"; then
      fail "compiled Python or translation sources in the package"
    fi
    # The addresses are the project's, from packaging/project.ini.
    project() { sed -n "s/^$1 *= *//p" "$source/packaging/project.ini"; }
    [ "$(dpkg-deb -f "$deb" Homepage)" = "$(project homepage)" ] || fail "Homepage not the project's"
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$(project maintainer) <$(project email)>" ] ||
      fail "Maintainer $(dpkg-deb -f "$deb" Maintainer) not the project's"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    case "$depends" in *libstdc++*) ;; *) fail "dependencies not computed: '$depends'" ;; esac
    # Errors are E: lines; warnings are shown.
    lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    if grep -q '^E: ' "$work/lintian.log"; then
      fail "lintian reports errors"
    fi
    ;;

  install)
    deb=$(ls "$work"/tarvo_*_*.deb 2> /dev/null || true)
    [ -n "$deb" ] || fail "no package in $work (the build test makes it)"
    if [ "${XGEO_REQUIRE_ORACLES:-}" != 1 ] && [ "${XGEO_PACKAGE_INSTALL:-}" != 1 ]; then
      echo "SKIP: installs into /usr only in CI (XGEO_REQUIRE_ORACLES=1) or with XGEO_PACKAGE_INSTALL=1"
      exit $skip_status
    fi
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
      sudo -n true 2> /dev/null || skip "installing the package needs root or sudo"
      as_root=(sudo -n)
    fi
    if dpkg-query -W -f='${Status}' tarvo 2> /dev/null | grep -q 'install ok installed'; then
      skip "a tarvo package is installed already; the test installs and removes its own"
    fi
    out=$work/run
    rm -rf "$out"
    mkdir -p "$out"
    trap '"${as_root[@]}" dpkg -r tarvo > /dev/null 2>&1 || true' EXIT
    (cd "$work" && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "./$(basename "$deb")") > "$out/apt.log" 2>&1 ||
      { cat "$out/apt.log"; fail "apt-get install ./$(basename "$deb")"; }

    # The programs on PATH are the installed ones and say their version.
    [ "$(command -v TarvoPairing)" = /usr/bin/TarvoPairing ] || fail "TarvoPairing is $(command -v TarvoPairing)"
    version=$(sed -n 's/^project(Tarvo VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
    for program in TarvoPairing TarvoMover; do
      said=$("/usr/bin/$program" --version) || fail "$program --version exits with $?"
      case "$said" in *"$version"*) ;; *) fail "$program --version says '$said', not $version" ;; esac
    done

    # Their manual pages, as man finds them.
    if command -v man > /dev/null 2>&1; then
      for program in TarvoPairing TarvoMover; do
        MANPAGER=cat MANWIDTH=80 man "$program" 2> /dev/null | grep -q -- "--help" ||
          fail "man $program shows no page with its options"
      done
    fi

    # The installed sample with the installed programs gives what the built
    # programs give (the logs name the programs and the time: left out).
    examples=/usr/share/doc/tarvo/examples
    for tree in installed built; do
      if [ $tree = installed ]; then
        pairing=/usr/bin/TarvoPairing mover=/usr/bin/TarvoMover
      else
        pairing=$build/pairing/TarvoPairing mover=$build/mover/TarvoMover
      fi
      mkdir -p "$out/$tree"
      "$pairing" --i $examples/parcelles_avant.mif --o $examples/parcelles_apres.mif \
        --r "$out/$tree/parcelles" --a IDU --b IDU --w o --proj L93 > "$out/$tree/pairing.txt" ||
        fail "$tree pairing of the sample"
      "$mover" --p "$out/$tree/parcelles_poly.mif" --f $examples/feuilles.mif --i $examples/objets.mif \
        --o "$out/$tree" --proj L93 > "$out/$tree/mover.txt" || fail "$tree move of the sample"
    done
    for file in parcelles_vec.mif parcelles_vec.mid parcelles_poly.mif parcelles_poly.mid objets.mif objets.mid; do
      [ -s "$out/installed/$file" ] || fail "the installed programs wrote no $file"
      cmp "$out/installed/$file" "$out/built/$file" || fail "$file differs from the built programs' one"
    done

    # The find_package client against /usr alone.
    client=$out/client
    cmake -S "$source/tests/install/client" -B "$client" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON > "$out/client.log" 2>&1 ||
      { cat "$out/client.log"; fail "client configure"; }
    grep -q '^xgeo_DIR:PATH=/usr/lib/' "$client/CMakeCache.txt" ||
      fail "xgeo found elsewhere than /usr: $(grep '^xgeo_DIR' "$client/CMakeCache.txt")"
    cmake --build "$client" >> "$out/client.log" 2>&1 || { cat "$out/client.log"; fail "client build"; }
    said=$("$client/xgeo_client")
    [ "$said" = "L93 700000.00 6600000.00 2" ] || fail "client says '$said'"

    # The plugin where Debian's QGIS finds system plugins.
    if ! /usr/bin/python3 -c 'import qgis.core' > /dev/null 2>&1; then
      skip "no QGIS Python bindings (python3-qgis) to look for the plugin with"
    fi
    QT_QPA_PLATFORM=offscreen HOME=$out/home PYTHONDONTWRITEBYTECODE=1 \
      /usr/bin/python3 "$source/tests/package/system_plugin.py" || fail "plugin not found or not working in QGIS"
    "${as_root[@]}" dpkg -r tarvo > "$out/remove.log" 2>&1 || { cat "$out/remove.log"; fail "dpkg -r tarvo"; }
    [ ! -e /usr/bin/TarvoPairing ] || fail "/usr/bin/TarvoPairing left after dpkg -r"
    echo "package installed, used and removed"
    ;;
  *)
    fail "mode $mode: build or install"
    ;;
esac
