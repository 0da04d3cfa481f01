#!/usr/bin/env python3
"""Writes the type stubs of the built module glyphtools from the signatures and docstrings pybind11 gives it.

Usage: make_stubs.py [OUT.pyi]   (the module must be importable: PYTHONPATH=<build>/python)
Without OUT, prints the stubs. The tests compare python/glyphtools.pyi with what this writes.
"""

import inspect
import re
import sys

import glyphtools

HEADER = '''"""Type stubs of glyphtools, written by python/make_stubs.py from the built module."""

import os
from typing import Iterator, List, Optional, Tuple, Union, overload

import numpy
import PIL.Image

_Path = Union[str, bytes, os.PathLike]
_Text = Union[str, bytes]

__version__: str
'''

SIGNATURE = re.compile(r"^(\w+)\((.*)\)(?: -> (.+))?$")


def clean_type(text, name):
    text = text.replace("glyphtools.", "")
    text = re.sub(r"numpy\.ndarray\[[^\]]*\]", "numpy.ndarray", text)
    text = re.sub(r"\[(\w+)\[\d+\]\]", r"[\1]", text)
    text = text.replace("object", "object")
    if text in ("handle", "object"):
        if name.endswith("path"):
            return "_Path"
        if name in ("name", "text", "texts"):
            return "_Text"
        if name == "picture":
            return "PIL.Image.Image"
        if name == "code_points":
            return "Optional[Union[str, List[int]]]"
        return "object"
    return text


def split_arguments(text):
    """Splits a pybind11 argument list at its top-level commas."""
    parts, depth, current = [], 0, ""
    for char in text:
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        if char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    if current.strip():
        parts.append(current.strip())
    return parts


def stub_signature(line, static):
    match = SIGNATURE.match(line.strip())
    if not match:
        return None
    name, arguments, result = match.groups()
    out = []
    for i, argument in enumerate(split_arguments(arguments)):
        if argument in ("*args", "**kwargs"):
            out.append(argument)
            continue
        head, _, default = argument.partition(" = ")
        arg_name, _, arg_type = head.partition(": ")
        if i == 0 and arg_name == "self" and not static:
            out.append("self")
            continue
        text = f"{arg_name}: {clean_type(arg_type, arg_name)}"
        out.append(text + (" = ..." if default else ""))
    result_type = clean_type(result or "None", "")
    return name, f"({', '.join(out)}) -> {result_type}"


def docstring_lines(doc, indent):
    doc = doc.strip()
    if not doc:
        return []
    if "\n" not in doc and len(doc) + len(indent) + 6 <= 110:
        return [f'{indent}"""{doc}"""']
    return [f'{indent}"""'] + [f"{indent}{line}".rstrip() for line in doc.splitlines()] + [f'{indent}"""']


def stub_function(function, indent, static=False):
    doc = function.__doc__ or ""
    lines = doc.splitlines()
    if len(lines) > 1 and lines[1] == "Overloaded function.":
        overloads = re.split(r"\n\d+\. ", "\n" + doc.split("Overloaded function.", 1)[1].strip())
        result = []
        for part in filter(None, (o.strip() for o in overloads)):
            head, _, body = part.partition("\n")
            name, signature = stub_signature(head, static)
            decorators = [f"{indent}@overload"] + ([f"{indent}@staticmethod"] if static else [])
            result += decorators + [f"{indent}def {name}{signature}:"]
            result += docstring_lines(body, indent + "    ") or [f"{indent}    ..."]
            if body.strip():
                result[-1] += ""
        return result
    parsed = stub_signature(lines[0], static)
    if parsed is None:  # not a pybind11 function (a slot of the base type)
        return []
    name, signature = parsed
    body = "\n".join(lines[1:])
    result = ([f"{indent}@staticmethod"] if static else []) + [f"{indent}def {name}{signature}:"]
    return result + (docstring_lines(body, indent + "    ") or [f"{indent}    ..."])


# What the bindings hand out as plain Python objects (views, parts, tuples), by class and name.
RETURNED = {
    ("RgbaImage", "pixels"): "numpy.ndarray",
    ("RgbaImage", "size"): "Tuple[int, int]",
    ("RgbaImage", "to_pil"): "PIL.Image.Image",
    ("MapLayer", "cells"): "numpy.ndarray",
    ("MapLayer", "segments"): "SegmentSet",
    ("Tile", "image"): "RgbaImage",
    ("Tile", "segments"): "SegmentSet",
    ("Font", "__getitem__"): "RgbaImage",
    ("Tileset", "__getitem__"): "Tile",
    ("Spriteset", "images"): "Tuple[RgbaImage, ...]",
    ("Spriteset", "box"): "Tuple[int, int, int, int]",
    ("Map", "tileset"): "Tileset",
    ("Map", "layers"): "Tuple[MapLayer, ...]",
    ("Map", "entities"): "Tuple[MapEntity, ...]",
    ("Map", "areas"): "Tuple[MapArea, ...]",
    ("Map", "indexed_texts"): "Tuple[str, str, str, str]",
    ("KindTwoEntity", "extra_texts"): "Tuple[str, str, str, str, str]",
    ("Animation", "pictures"): "Tuple[RgbaImage, ...]",
    ("Animation", "__getitem__"): "Tuple[RgbaImage, int]",
}


def property_type(prop):
    doc = (prop.fget.__doc__ or "").splitlines()
    match = re.match(r"^\((?:self|arg0): [^)]*\) -> (.+)$", doc[0]) if doc else None
    return clean_type(match.group(1), "") if match else "object"


def stub_class(cls):
    bases = [b.__name__ for b in cls.__bases__ if b.__module__ == "glyphtools"]
    lines = [f"class {cls.__name__}{'(' + ', '.join(bases) + ')' if bases else ''}:"]
    lines += docstring_lines(cls.__doc__ or "", "    ")
    if hasattr(cls, "__members__"):  # an enumeration
        for member in cls.__members__:
            lines.append(f"    {member}: {cls.__name__}")
        lines += ["    def __init__(self, value: int) -> None: ...", "    @property",
                  "    def name(self) -> str: ...", "    @property", "    def value(self) -> int: ...",
                  "    def __int__(self) -> int: ..."]
        return lines
    for name, member in cls.__dict__.items():
        if name.startswith("_") and name not in (
            "__init__", "__len__", "__getitem__", "__iter__", "__eq__", "__copy__", "__deepcopy__"):
            continue
        if isinstance(member, property):
            value = RETURNED.get((cls.__name__, name)) or property_type(member)
            lines += ["    @property", f"    def {name}(self) -> {value}:"]
            lines += docstring_lines(member.__doc__ or "", "        ") or ["        ..."]
            if member.fset is not None:
                setter_type = {"str": "_Text", "BlendMode": "BlendMode"}.get(value, value)
                if value.startswith("Tuple[") or value == "tuple":
                    setter_type = value
                lines += [f"    @{name}.setter", f"    def {name}(self, value: {setter_type}) -> None: ..."]
        elif isinstance(member, staticmethod):
            lines += stub_function(member.__func__, "    ", static=True)
        elif callable(member) and hasattr(member, "__doc__"):
            if name == "__iter__":
                element = {"Font": "RgbaImage", "Tileset": "Tile", "SegmentSet": "Segment",
                           "Segment": "int", "Animation": "Tuple[RgbaImage, int]"}.get(cls.__name__, "object")
                lines.append(f"    def __iter__(self) -> Iterator[{element}]: ...")
                continue
            function = stub_function(member, "    ")
            returned = RETURNED.get((cls.__name__, name))
            if returned:
                function = [line.replace("-> object:", f"-> {returned}:") for line in function]
            lines += function
    return lines


def main():
    out = [HEADER]
    for name, member in glyphtools.__dict__.items():
        if name.startswith("_"):
            continue
        if inspect.isclass(member) and issubclass(member, BaseException):
            out.append(f"class {name}({member.__bases__[0].__name__}):")
            out += docstring_lines(member.__doc__ or "", "    ")
            out.append("")
        elif inspect.isclass(member):
            out += stub_class(member) + [""]
        elif callable(member):
            out += stub_function(member, "") + [""]
    text = "\n".join(out).rstrip() + "\n"
    # Tuple types as typing spells them.
    text = re.sub(r"\btuple\[", "Tuple[", text)
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as stubs:
            stubs.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
