#!/usr/bin/python3
# Runs Orca 43's own launcher (/usr/bin/orca) unchanged, except that its --debug-file is
# opened line-buffered in append mode: Orca opens it block-buffered with mode 'w', so the log
# lags behind speech and the harness could not interleave its action markers safely.
import builtins
import importlib.machinery
import importlib.util
import sys

loader = importlib.machinery.SourceFileLoader("orca_launcher", "/usr/bin/orca")
spec = importlib.util.spec_from_loader("orca_launcher", loader)
launcher = importlib.util.module_from_spec(spec)
loader.exec_module(launcher)

def line_buffered_open(file, mode="r", *args, **kwargs):
    if mode == "w":
        kwargs.pop("buffering", None)
        return builtins.open(file, "a", buffering=1, encoding="utf-8", errors="replace")
    return builtins.open(file, mode, *args, **kwargs)

# Only the launcher module's own open() (the debug file) is replaced.
launcher.open = line_buffered_open

# Each utterance also logs whether it interrupts what is being spoken (a real synthesizer cuts
# the earlier speech short) or is queued after it.
from orca import debug as _debug
from orca import speech as _speech

_original_speak = _speech._speak


def _logged_speak(text, acss, interrupt):
    _debug.println(_debug.LEVEL_INFO, "SPEECH INTERRUPT: %s" % bool(interrupt), True)
    return _original_speak(text, acss, interrupt)


_speech._speak = _logged_speak
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(launcher.main())
