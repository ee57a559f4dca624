"""settings-ini show --json read back by Python's own JSON parser: the names in record order."""
import json
import os
import struct
import subprocess
import sys
import tempfile

program = sys.argv[1]
values = [1, -32768, 5, 32767, -2]  # records 2, 3, 5, 6 and 7
names = ["main-timer-interval", "current-level", "max-tanks", "tanks-to-destroy",
         "form4-timer-interval"]
data = bytearray(b"\xee" * 16)
for record, value in zip([2, 3, 5, 6, 7], values):
    data[(record - 1) * 2:record * 2] = struct.pack("<h", value)

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "settings.ini")
    with open(path, "wb") as f:
        f.write(data)
    run = subprocess.run([program, "show", path, "--json"], capture_output=True, timeout=60)
    assert run.returncode == 0, run
    assert run.stderr == b"", run.stderr
    assert run.stdout.endswith(b"}\n") and run.stdout.count(b"\n") == 1, run.stdout
    pairs = json.loads(run.stdout, object_pairs_hook=list)
    assert pairs == list(zip(names, values)), pairs
    assert all(type(value) is int for _, value in pairs), pairs
    with open(path, "rb") as f:
        assert f.read() == data, "show changed the file"
print("show --json parses as JSON with the five names in record order")
