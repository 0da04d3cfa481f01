"""The committed type stubs are those the built module gives, so editors complete every name."""

import subprocess
import sys

from conftest import SOURCE


def test_stubs_match_the_module():
    written = subprocess.run([sys.executable, str(SOURCE / "python" / "make_stubs.py")], capture_output=True,
                             text=True, check=True).stdout
    committed = (SOURCE / "python" / "glyphtools.pyi").read_text(encoding="utf-8")
    assert written == committed, "python/glyphtools.pyi is out of date: run python/make_stubs.py python/glyphtools.pyi"
