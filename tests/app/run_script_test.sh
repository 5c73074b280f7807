#!/usr/bin/env bash
# scripts/run.sh on a machine that has what `install-deps.sh run` installs
# and nothing more: without GoogleTest and Google Benchmark its configure
# step must pass and its build start the program. The libraries' absence is
# played by a toolchain file that forbids CMake to find them; the build
# itself is played by a stand-in cmake --build that leaves a stub program
# in the run's folder, so the test takes seconds, not a build.
#
#   run_script_test.sh SOURCE_ROOT
set -uo pipefail
source_root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/no-test-libraries.cmake" <<'CMAKE'
set(CMAKE_DISABLE_FIND_PACKAGE_GTest ON)
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)
CMAKE
mkdir "$scratch/bin"
real_cmake=$(command -v cmake)
cat >"$scratch/bin/cmake" <<SHIM
#!/usr/bin/env bash
if [ "\$1" = --build ]; then
  # Only ever into the scratch folder: never over a real build's program.
  case \$2 in "$scratch"/*) ;; *) echo "run.sh built outside its folder: \$2" >&2; exit 1 ;; esac
  mkdir -p "\$2/app"
  printf '#!/bin/sh\necho "started \$*"\n' >"\$2/app/polyfit"
  chmod +x "\$2/app/polyfit"
  exit 0
fi
exec "$real_cmake" "\$@"
SHIM
chmod +x "$scratch/bin/cmake"

output=$(CMAKE_TOOLCHAIN_FILE="$scratch/no-test-libraries.cmake" POLYFIT_RUN_BUILD="$scratch/run" \
  PATH="$scratch/bin:$PATH" "$source_root/scripts/run.sh" lab.obs 2>&1)
status=$?
if [ $status -ne 0 ] || [ "$(tail -n 1 <<<"$output")" != "started lab.obs" ]; then
  echo "FAILED: scripts/run.sh exited $status without starting the program:"
  echo "$output" | tail -n 20
  exit 1
fi
cache=$scratch/run/CMakeCache.txt
for option in POLYFIT_BUILD_TESTS POLYFIT_BUILD_BENCH; do
  grep -q "^$option:BOOL=OFF" "$cache" || { echo "FAILED: $option is not OFF in the run's build"; exit 1; }
done
echo "scripts/run.sh configured its own build without the test libraries and started the program"
