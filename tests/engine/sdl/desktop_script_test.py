#!/usr/bin/env python3
"""The window plays a script on the headless host's clock: the same script, seed and size give
the same scene, byte for byte, in both hosts, until the hosts differ on purpose (Back on the
main menu opens the window's own exit prompt, which the headless host only counts). Runs the
window on SDL's off-screen video driver, asked for by name, so no display is needed.

    desktop_script_test.py --tarnwick PROGRAM --assets DIR --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys

SCRIPT = """wait 4
tap 225 500
wait 2.5
dump -
key back
wait 1
dump -
"""


def run(args, name, extra, env):
    store = os.path.join(args.work, name)
    shutil.rmtree(store, ignore_errors=True)
    cmd = [args.tarnwick] + extra + ["--size", "450x800", "--seed", "3", "--store", store,
                                     "--assets", args.assets, "--script", "-"]
    done = subprocess.run(cmd, input=SCRIPT, capture_output=True, text=True, env=env,
                          timeout=120)
    if done.returncode != 0:
        sys.exit("%s ended with %d: %s" % (name, done.returncode, done.stderr))
    return done.stdout.splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tarnwick", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    # The GL probe's libraries keep caches for the process's life; they are not our leaks.
    window = run(args, "window", [], dict(env, ASAN_OPTIONS="detect_leaks=0"))
    headless = run(args, "headless", ["--headless"], env)
    if len(window) != 2 or len(headless) != 2:
        sys.exit("expected two dumps from each host, got %d and %d" % (len(window), len(headless)))
    if '"time":6.517' not in window[0]:
        sys.exit("the window did not step 391 frames of 1/60 s: " + window[0][:80])
    if window[0] != headless[0]:
        sys.exit("the window's scene differs from the headless host's after the same script")
    if '"class":"QuitPrompt"' not in window[1] or '"class":"QuitPrompt"' in headless[1]:
        sys.exit("Back on the main menu should open the window's exit prompt only")
    print("both hosts: the same scene after the same script")
    return 0


if __name__ == "__main__":
    sys.exit(main())
