#!/usr/bin/env python3
"""Writes the stand-in of a programme that a module is linked against.

A module (app/modules) runs inside its programme and uses the programme's own code. Linked against a library
that defines every symbol the programme exports, the linker takes from the suite's static libraries only the
objects the programme lacks, so the module holds no second copy of anything the programme has. The stand-in
carries the programme's name as its soname: at run time that name is the loaded programme itself (which is
linked with the same soname), so the stand-in is never loaded.

usage: host_stub.py READELF PROGRAMME ASSEMBLY_OUT
"""
import subprocess
import sys

readelf, programme, out = sys.argv[1:4]
listing = subprocess.run([readelf, "--dyn-syms", "--wide", programme], check=True, capture_output=True,
                         text=True).stdout

sections = {"FUNC": [], "OBJECT": [], "TLS": []}
for line in listing.splitlines():
    parts = line.split()
    # Num: Value Size Type Bind Vis Ndx Name
    if len(parts) < 8 or not parts[0].endswith(":") or parts[6] in ("UND", "Ndx"):
        continue
    size_text, kind, bind, name = parts[2], parts[3], parts[4], parts[7]
    if "@" in name or bind == "LOCAL":
        continue
    size = int(size_text, 16) if size_text.startswith("0x") else int(size_text)
    if kind in ("FUNC", "IFUNC", "NOTYPE"):
        sections["FUNC"].append((name, bind, size))
    elif kind in ("OBJECT", "COMMON"):
        sections["OBJECT"].append((name, bind, size))
    elif kind == "TLS":
        sections["TLS"].append((name, bind, size))

lines = []


def declare(name, bind, elf_type):
    lines.append(("\t.weak %s" if bind == "WEAK" else "\t.globl %s") % name)
    lines.append("\t.type %s, %s" % (name, "@gnu_unique_object" if bind == "UNIQUE" else elf_type))


lines.append('\t.section .note.GNU-stack,"",@progbits')
lines.append("\t.text")
for name, bind, _ in sections["FUNC"]:
    declare(name, bind, "@function")
    lines.append("%s:" % name)
lines.append("\tret")
for section, flags, elf_type in ((sections["OBJECT"], '".bss","aw",@nobits', "@object"),
                                 (sections["TLS"], '".tbss","awT",@nobits', "@tls_object")):
    if not section:
        continue
    lines.append("\t.section " + flags)
    for name, bind, size in section:
        declare(name, bind, elf_type)
        lines.append("\t.size %s, %d" % (name, size))
        lines.append("%s:\n\t.zero %d" % (name, max(size, 1)))

with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
