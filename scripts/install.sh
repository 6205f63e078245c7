#!/usr/bin/env bash
# Sets the machine up, builds the plug-in in Release, installs Morvane.vst3 into ~/.vst3 and renders
# a short demo through the installed bundle with the project's headless host.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target Morvane_VST3 morvane-host

bundle="$build/Morvane_artefacts/Release/VST3/Morvane.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Morvane.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Morvane.vst3"

"$build/tests/host/morvane-host" render "$HOME/.vst3/Morvane.vst3" build/demo.wav
echo "Demo rendered to $(pwd)/build/demo.wav"
