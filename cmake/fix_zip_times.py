#!/usr/bin/env python3
"""Gives every entry of a zip one time and owner, in place: the DOS time (as UTC, so that the
machine's time zone does not change the bytes), the extended timestamp's modification, access and
change times, and the Unix owner 0:0. What CPack takes from the staged files' inodes (when they
were made, when they were read, by whom) would otherwise differ from one build to the next.

    fix_zip_times.py <file.zip> <seconds since 1970>
"""
import struct
import sys
import time

LOCAL, CENTRAL, END = b"PK\x03\x04", b"PK\x01\x02", b"PK\x05\x06"


def dos_time(epoch):
    t = time.gmtime(max(epoch, 315532800))
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def fix_extra(data, start, length, epoch):
    at, end = start, start + length
    while at + 4 <= end:
        tag, size = struct.unpack_from("<2sH", data, at)
        body = at + 4
        if tag == b"UT":  # flags, then one 32-bit time per flag bit set (as far as the field goes)
            for time_at in range(body + 1, body + size - 3, 4):
                struct.pack_into("<I", data, time_at, epoch)
        elif tag == b"ux" and size >= 3 and data[body] == 1:  # version 1: uid, then gid
            uid_size = data[body + 1]
            data[body + 2:body + 2 + uid_size] = bytes(uid_size)
            gid_size = data[body + 2 + uid_size]
            gid_at = body + 3 + uid_size
            data[gid_at:gid_at + gid_size] = bytes(gid_size)
        at = body + size


def main(path, epoch):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    end = data.rfind(END)
    if end < 0:
        sys.exit("%s: not a zip" % path)
    count, _, directory = struct.unpack_from("<HII", data, end + 10)
    dos_clock, dos_date = dos_time(epoch)
    at = directory
    for _ in range(count):
        if data[at:at + 4] != CENTRAL:
            sys.exit("%s: broken central directory" % path)
        struct.pack_into("<HH", data, at + 12, dos_clock, dos_date)
        name, extra, comment = struct.unpack_from("<HHH", data, at + 28)
        (local,) = struct.unpack_from("<I", data, at + 42)
        fix_extra(data, at + 46 + name, extra, epoch)
        if data[local:local + 4] != LOCAL:
            sys.exit("%s: broken local header" % path)
        struct.pack_into("<HH", data, local + 10, dos_clock, dos_date)
        local_name, local_extra = struct.unpack_from("<HH", data, local + 26)
        fix_extra(data, local + 30 + local_name, local_extra, epoch)
        at += 46 + name + extra + comment
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
