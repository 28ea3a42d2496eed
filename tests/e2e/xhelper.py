#!/usr/bin/python3
"""Small X11 helpers for the real-window test, on Debian's python3-xlib.

  xhelper.py screenshot FILE.png   the whole screen as a PNG
  xhelper.py close WINDOW_ID       ask a window to close, as a window manager would
  xhelper.py count-color X Y W H RRGGBB
                                   how many pixels of the screen's rectangle are
                                   within 48 of that colour in every channel
"""
import struct
import sys
import zlib

from Xlib import X, display, protocol


def screenshot(path):
    d = display.Display()
    root = d.screen().root
    geometry = root.get_geometry()
    width, height = geometry.width, geometry.height
    image = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    # 32-bit BGRX rows -> RGB rows, each behind a PNG filter byte.
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        rows.append(0)
        rgb = bytearray(width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows += rgb

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def count_color(x, y, width, height, color):
    d = display.Display()
    image = d.screen().root.get_image(int(x), int(y), int(width), int(height), X.ZPixmap, 0xFFFFFFFF)
    data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    red, green, blue = int(color[0:2], 16), int(color[2:4], 16), int(color[4:6], 16)
    count = 0
    for i in range(0, len(data), 4):
        if abs(data[i + 2] - red) <= 48 and abs(data[i + 1] - green) <= 48 and abs(data[i] - blue) <= 48:
            count += 1
    print(count)


def close(window_id):
    d = display.Display()
    window = d.create_resource_object("window", int(window_id))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    {"screenshot": screenshot, "close": close, "count-color": count_color}[command](*arguments)
