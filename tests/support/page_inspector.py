"""Reads the page inside the product's own web view through WebKit's remote inspector,
which WebKit itself starts when WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:PORT is set in the
environment of the program that owns the view. Checks see the page this way without any
hook of their own in the product.

  page_inspector.py PORT eval EXPRESSION           prints the expression's value as JSON
  page_inspector.py PORT wait SECONDS EXPRESSION   evaluates every 50 ms until the value is
                                                   truthy, prints it; exits 1 on time-out
"""
import base64
import json
import os
import re
import socket
import struct
import sys
import time
import urllib.request

# A check may look for a page of another address (the web view's own pages are blank documents).
PAGE_ADDRESS = os.environ.get("QUORLIN_PAGE_ADDRESS", "quorlin://")


class WebSocket:
    """The few parts of RFC 6455 a local inspector connection needs: text frames, no extensions."""

    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            (f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self._read(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        if n < 126:
            header = struct.pack(">BB", 0x81, 0x80 | n)
        elif n < 65536:
            header = struct.pack(">BBH", 0x81, 0x80 | 126, n)
        else:
            header = struct.pack(">BBQ", 0x81, 0x80 | 127, n)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            message += self._read(n)
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("the inspector closed the connection")
            data += chunk
        return data


class Page:
    """The product's page: the inspectable target whose address is below the provider root."""

    def __init__(self, port):
        listing = urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5).read().decode()
        # Each target is a row with its address, then a button that opens /socket/<connection>/<target>/WebPage.
        rows = re.findall(r'class="targeturl">([^<]*)<.*?(/socket/\d+/\d+/WebPage)', listing)
        paths = [path for address, path in rows if address.startswith(PAGE_ADDRESS)]
        if not paths:
            raise LookupError("no page of the product is inspectable yet")
        self.ws = WebSocket(port, paths[-1])
        self.target = None
        self.next_id = 1
        while self.target is None:
            self._handle(json.loads(self.ws.receive()))

    def _handle(self, message):
        if message.get("method") == "Target.targetCreated":
            info = message["params"]["targetInfo"]
            if info.get("type") == "page":
                self.target = info["targetId"]
        return message

    def evaluate(self, expression, as_click=False):
        """The value of the expression, carried as JSON text so any plain value comes back whole.
        As a click, the page takes it for the user's own (a file input opens its chooser only then)."""
        call_id = self.next_id
        self.next_id += 1
        inner = {"id": call_id, "method": "Runtime.evaluate",
                 "params": {"expression": f"JSON.stringify(({expression}) ?? null)", "returnByValue": True, "emulateUserGesture": as_click}}
        self.ws.send(json.dumps({"id": call_id, "method": "Target.sendMessageToTarget",
                                 "params": {"targetId": self.target, "message": json.dumps(inner)}}))
        while True:
            message = self._handle(json.loads(self.ws.receive()))
            if message.get("method") != "Target.dispatchMessageFromTarget":
                continue
            reply = json.loads(message["params"]["message"])
            if reply.get("id") != call_id:
                continue
            if "error" in reply:
                raise RuntimeError(reply["error"].get("message"))
            result = reply["result"]
            if result.get("wasThrown"):
                raise RuntimeError(result["result"].get("description", "the page threw"))
            return json.loads(result["result"]["value"])

    def close(self):
        self.ws.close()


def connect(port, seconds):
    """A connection to the page once it is inspectable, or None after the given time."""
    until = time.monotonic() + seconds
    while True:
        try:
            return Page(port)
        except (OSError, LookupError, ConnectionError):
            if time.monotonic() > until:
                return None
            time.sleep(0.05)


def watching(port, script):
    """A connection to the page once it answers the script with a value, or None for now."""
    try:
        page = Page(port)
    except (OSError, LookupError, ConnectionError):
        return None
    try:
        if page.evaluate(script) is not None:
            return page
    except (OSError, ConnectionError, RuntimeError):
        pass
    try:
        page.close()
    except OSError:
        pass
    return None


def wait_for(page, expression, seconds):
    until = time.monotonic() + seconds
    while True:
        try:
            value = page.evaluate(expression)
        except RuntimeError:
            value = None
        if value or time.monotonic() > until:
            return value
        time.sleep(0.05)


def main(argv):
    port, command = int(argv[1]), argv[2]
    page = connect(port, 30)
    if page is None:
        print("the page was not inspectable within 30 s", file=sys.stderr)
        return 1
    try:
        if command == "eval":
            print(json.dumps(page.evaluate(argv[3])))
            return 0
        if command == "wait":
            value = wait_for(page, argv[4], float(argv[3]))
            print(json.dumps(value))
            return 0 if value else 1
    finally:
        page.close()
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
