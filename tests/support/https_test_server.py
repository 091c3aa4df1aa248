#!/usr/bin/env python3
"""A local HTTPS server for tests.

Answers every request from a routes file (JSON, re-read for each request) keyed by path, and
appends what arrived (method, target, headers in their order) to a log file, one JSON object a
line, before it answers. Prints the port it listens on, then serves until it is terminated.
"""
import argparse
import http.server
import json
import os
import socketserver
import ssl
import threading
import time

log_lock = threading.Lock()
forever = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; without this each answer waits for a
    # delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.record()
        answer = self.find_answer()
        behaviour = answer.get("behaviour", "normal")
        if behaviour == "hang":
            forever.wait()
            return
        time.sleep(answer.get("delaySeconds", 0))
        body = bytes.fromhex(answer.get("bodyHex", "")) * answer.get("repeat", 1)
        self.send_response(answer.get("status", 200))
        for name, value in answer.get("headers", []):
            self.send_header(name, value)
        if behaviour == "closeMidBody":
            self.send_header("Content-Length", str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if behaviour == "noContentLength":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self):
        entry = {"method": self.command, "target": self.path, "headers": list(self.headers.items())}
        with log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def find_answer(self):
        try:
            with open(self.server.routes_path, encoding="utf-8") as routes_file:
                routes = json.load(routes_file)
        except (OSError, ValueError):
            routes = {}
        path = self.path.split("?", 1)[0]
        return routes.get(self.path) or routes.get(path) or {"status": 404}


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    # Room for many clients connecting at once; the default backlog of 5 drops the rest.
    request_queue_size = 128

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    arguments = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.cert, arguments.key)
    server = Server(("127.0.0.1", 0), Handler)
    # The handshake happens in the request's own thread, so a stalled client blocks no one.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    server.routes_path = arguments.routes
    server.log_path = arguments.log
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
