#!/usr/bin/python3
"""Starts Orca with its debug log written line by line, so that a test reads what Orca speaks as it
speaks it: Orca opens the log with Python's default block buffering and never flushes it.
Usage: orca_line_buffered.py LOG [ORCA-OPTION]..."""

import builtins
import runpy
import sys

log = sys.argv[1]
plain_open = builtins.open


def line_buffered_log(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return plain_open(file, mode, buffering=1, encoding="utf-8")
    return plain_open(file, mode, *args, **kwargs)


builtins.open = line_buffered_log
sys.argv = ["orca", "--debug-file=" + log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
