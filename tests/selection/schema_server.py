"""A small HTTPS file server on 127.0.0.1 for the schema download tests.

Serves the file named by the last segment of the request path from --root. Rules given as
--rule PATH=ACTION change the answer for one exact request path:
  status:CODE    answer CODE with a small HTML error page
  hang           read the request and never answer
  delay:MS       answer normally after MS milliseconds
  redirect:URL   answer 301 with Location URL (a path is made absolute on this server)
  length:N       answer N bytes of filler with their length
  announce:N     announce a length of N bytes and never send them
  unsized:N      answer N bytes of filler without a length, ended by closing the connection
  chunked:N      answer N bytes of filler in chunks
                 ("endless" for N keeps sending until the client goes away)
Every request path is printed on its own line as "request PATH"; "ready" follows start-up.
"""

import argparse
import http.server
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--rule", action="append", default=[])
    args = parser.parse_args()

    rules = {}
    for rule in args.rule:
        path, action = rule.split("=", 1)
        rules[path] = action
    origin = "https://127.0.0.1:%d" % args.port
    output = threading.Lock()

    filler = b"<!-- filler -->\n" * 4096

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, format, *values):
            pass

        def send_filler(self, count, chunked):
            sent = 0
            try:
                while count is None or sent < count:
                    block = filler if count is None else filler[:count - sent]
                    if chunked:
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block))
                    else:
                        self.wfile.write(block)
                    sent += len(block)
                if chunked:
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass  # the client stopped reading and closed the connection

        def send_sized(self, action):
            kind, size = action.split(":", 1)
            count = None if size == "endless" else int(size)
            if kind == "chunked":
                self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Content-Type", "application/xml")
            if kind in ("length", "announce"):
                self.send_header("Content-Length", str(count))
            if kind == "chunked":
                self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            if kind == "announce":
                self.wfile.flush()
                while True:
                    time.sleep(60)
            self.send_filler(count, kind == "chunked")

        def send_body(self, code, body, content_type):
            self.send_response(code)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            with output:
                print("request " + self.path, flush=True)
            action = rules.get(self.path, "")
            if action == "hang":
                while True:
                    time.sleep(60)
            if action.startswith("delay:"):
                time.sleep(int(action[len("delay:"):]) / 1000.0)
            if action.startswith("status:"):
                page = "<html><body>Страница временно недоступна</body></html>"
                self.send_body(int(action[len("status:"):]), page.encode("utf-8"),
                               "text/html; charset=utf-8")
                return
            if action.split(":", 1)[0] in ("length", "announce", "unsized", "chunked"):
                self.send_sized(action)
                return
            if action.startswith("redirect:"):
                target = action[len("redirect:"):]
                self.send_response(301)
                self.send_header("Location", origin + target if target.startswith("/") else target)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.path == "/":
                self.send_body(200, b"<html><body>site</body></html>", "text/html")
                return
            name = self.path.rsplit("/", 1)[-1]
            path = os.path.join(args.root, name)
            if not name or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as source:
                self.send_body(200, source.read(), "application/xml")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # The handshake runs in the request's own thread, so one stalled client holds up no other.
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    print("ready", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
