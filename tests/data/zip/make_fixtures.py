#!/usr/bin/env python3
"""Writes the hostile zip archives the file tool must refuse. Run from this folder."""
import stat
import zipfile


def archive(name, entries):
    with zipfile.ZipFile(name, "w") as z:
        for entry, data in entries:
            z.writestr(entry, data)


def symlink(name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3  # Unix, so the mode below is read
    info.external_attr = (stat.S_IFLNK | 0o777) << 16
    return info, target


archive("dotdot.zip", [("fine.txt", "fine"), ("../evil", "evil")])
archive("nested-dotdot.zip", [("a/b/../../../evil", "evil")])
archive("absolute.zip", [("/tmp/carvello-evil-absolute", "evil")])
archive("backslash.zip", [("..\\evil", "evil")])
archive("symlink.zip", [symlink("link", "/tmp"), ("link/evil", "evil")])
