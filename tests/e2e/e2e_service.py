#!/usr/bin/env python3
"""The sample lookup service with scripted faults for the end-to-end tests.

    python3 tests/e2e/e2e_service.py --port N

Everything as tools/sample_service/server.py (first stdout line "listening 127.0.0.1:PORT", one log
line per request on stderr, SIGTERM stops it), plus the serial E2EHTMLPICTURE: it is answered like
88143KJRA4S0, and the picture request after it gets an HTML page instead of the JPEG; the same for
the serials of hostile_pictures.py, whose picture requests get those pictures. The lookup of
E2EENDLESSREPLY gets a reply that does not end: its body streams on (no length, no end) until the
program closes the connection, 4 GiB have gone or 10 minutes have passed, and the log gets a line
with the bytes sent. The lookup of E2ESLOWREPLY is answered like 88143KJRA4S0, after some seconds.
"""

import argparse
import os
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "sample_service"))
import server  # noqa: E402
from hostile_pictures import HOSTILE_PICTURES  # noqa: E402

BROKEN_PICTURE_SERIAL = "E2EHTMLPICTURE"
LIKE_SERIAL = "88143KJRA4S0"
ENDLESS_REPLY_SERIAL = "E2EENDLESSREPLY"
ENDLESS_LIMIT_BYTES = 4 << 30
ENDLESS_LIMIT_SECONDS = 600
SLOW_REPLY_SERIAL = "E2ESLOWREPLY"
SLOW_REPLY_SECONDS = 4


def stream_endless_reply(handler, stopping):
    handler.send_response(200)
    handler.send_header("Content-Type", "application/json; charset=utf-8")
    handler.send_header("Connection", "close")
    handler.end_headers()
    handler.close_connection = True
    piece = b'{"resultcode":"0","phone_model":"' + b"iPhone " * 9362
    sent, start = 0, time.monotonic()
    try:
        while (not stopping.is_set() and sent < ENDLESS_LIMIT_BYTES and
               time.monotonic() - start < ENDLESS_LIMIT_SECONDS):
            handler.wfile.write(piece)
            sent += len(piece)
    except OSError:
        pass  # the program has gone
    handler.log_message("endless reply: %d bytes sent in %.1f s", sent, time.monotonic() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    port = parser.parse_args().port
    try:
        srv = server.make_server(port)
    except OSError as e:
        print(f"cannot listen on {server.HOST}:{port}: {e.strerror}", file=sys.stderr)
        return 1
    broken = {BROKEN_PICTURE_SERIAL: ("text/html; charset=utf-8", b"<html><body>busy</body></html>")}
    broken.update((serial, ("image/jpeg", data)) for serial, data in HOSTILE_PICTURES.items())
    for serial in list(broken) + [SLOW_REPLY_SERIAL]:
        srv.samples[serial] = srv.samples[LIKE_SERIAL]
    armed = []  # the answer for the next picture request, if any
    lock = threading.Lock()
    stop = threading.Event()

    def broken_next_picture(handler):
        if "sn=" + ENDLESS_REPLY_SERIAL in handler.path:
            stream_endless_reply(handler, stop)
            return True
        if "sn=" + SLOW_REPLY_SERIAL in handler.path:
            stop.wait(SLOW_REPLY_SECONDS)
            return False
        with lock:
            if handler.path.startswith(server.LOOKUP_PATH):
                # Armed by its serial only for the very next picture: a program that ended before
                # asking for it leaves nothing behind for the next lookup.
                serial = next((s for s in broken if "sn=" + s in handler.path), None)
                armed[:] = [broken[serial]] if serial else []
            elif handler.path.startswith(server.PICTURE_PREFIX) and armed:
                content_type, body = armed.pop()
                handler.send_body(200, content_type, body)
                return True
        return False

    srv.overrides.append(broken_next_picture)
    for signum in (signal.SIGINT, signal.SIGTERM):
        signal.signal(signum, lambda *_: stop.set())
    print(f"listening {server.HOST}:{srv.server_address[1]}", flush=True)
    serving = threading.Thread(target=srv.serve_forever, name="serve")
    serving.start()
    stop.wait()
    srv.shutdown()
    serving.join()
    srv.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
