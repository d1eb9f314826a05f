#!/usr/bin/env python3
# The social profiles as browser tabs: called with the handler name "open_MultiTabs" and, on
# standard input, a JSON array holding the list of addresses. Only web addresses are handed on,
# each as one argument, never through a shell. Answers a text.
import json
import shutil
import subprocess
import sys

BROWSER = "safari"

def main():
    if len(sys.argv) < 2 or sys.argv[1] != "open_MultiTabs":
        sys.stderr.write("No handler %s\n" % (sys.argv[1:] or [""])[0])
        return 2
    params = json.load(sys.stdin)
    urls = [u for u in (params[0] if params else []) if isinstance(u, str) and u.lower().startswith(("http://", "https://"))]
    if BROWSER == "firefox":
        program = shutil.which("firefox") or shutil.which("firefox-esr")
        command = [program, "--new-tab"] if program else None
    else:
        program = shutil.which("xdg-open")
        command = [program] if program else None
    if urls and not command:
        sys.stderr.write("No browser to open the profiles in.\n")
        return 1
    for url in urls:
        subprocess.Popen(command + [url], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(json.dumps("Opened %d" % len(urls)))
    return 0

sys.exit(main())
