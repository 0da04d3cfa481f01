"""What the tests of the module share: the source tree's sample files."""

import pathlib

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
CORPUS = SOURCE / "fuzz" / "corpus"


@pytest.fixture
def corpus():
    """The fuzz corpus folder, whose files include valid ones of every format read."""
    return CORPUS


@pytest.fixture
def sample():
    """The folder of the sample font and its grid picture."""
    return SOURCE / "samples"
