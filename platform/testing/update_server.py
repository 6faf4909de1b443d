"""The vendor's update server for real-window tests: a copy of the reference
server in a temporary folder, releases published into it by publish.sh with
the tests' key, served by PHP's built-in web server at the address that the
test builds of the program trust (SLOWNIK_TEST_UPDATE_HOST). The test builds
are `slownik_update_test_variant` (release 1) and
`slownik_update_test_variant_release2`, both compiled with the tests' public
key.

    server = TestUpdateServer(tmp)             # SLOWNIK_SIGN and SLOWNIK_TEST_UPDATE_HOST from the environment
    server.publish(2, program_bytes, dictionary_bytes)
    server.start(); ...; server.requests()     # paths asked for since the last mark()
    server.stop()
"""
import os
import re
import shutil
import subprocess
import time
import urllib.request
import uuid
from pathlib import Path

from xsession import wait_for

SOURCE = Path(__file__).resolve().parents[2]
TEST_KEY = SOURCE / "online_update" / "realwindow" / "data" / "test_update_key.pem"
PUBLISHED = ("slownik.exe", "slownik.txt", "slownik.manifest", "slownik.manifest.sig")


class TestUpdateServer:
    # Asked while waiting for the server, with a token of this instance; the
    # program never sends it, so it is left out of requests().
    PROBE = "/vandra/sprawdz.php?exe=probe-"

    def __init__(self, folder, host=None, sign=None):
        self.folder = Path(folder)
        self.host = host or os.environ["SLOWNIK_TEST_UPDATE_HOST"]
        self.sign = sign or os.environ["SLOWNIK_SIGN"]
        self.www = self.folder / "www"
        self.copy_server(self.www)
        self.process = None
        self.log = None
        self.marked = 0

    @staticmethod
    def copy_server(target):
        shutil.copytree(SOURCE / "server", target,
                        ignore=shutil.ignore_patterns("autotests", *PUBLISHED, "*.sig", ".staging.*", ".publish.lock"))

    def publish(self, release, program, dictionary, key=TEST_KEY, www=None):
        """Publishes the bytes as release number release with publish.sh; returns its CompletedProcess."""
        www = Path(www or self.www)
        staged = self.folder / f"staged-{release}"
        staged.mkdir(exist_ok=True)
        (staged / "slownik").write_bytes(program)
        (staged / "slownik.txt").write_bytes(dictionary)
        return subprocess.run(["sh", str(www / "publish.sh"), str(release), str(staged / "slownik"),
                               str(staged / "slownik.txt"), str(key)],
                              env=dict(os.environ, SLOWNIK_SIGN=self.sign), capture_output=True, text=True)

    def replay(self, release, program, dictionary, key=TEST_KEY):
        """Serves an earlier, correctly signed release in place of the published one, as a
        mirror that went back or an attacker replaying old files would."""
        old = self.folder / f"replayed-{release}"
        self.copy_server(old)
        done = self.publish(release, program, dictionary, key, www=old)
        if done.returncode != 0:
            raise RuntimeError(done.stderr)
        for name in PUBLISHED:
            shutil.copy2(old / "vandra" / name, self.www / "vandra" / name)

    def start(self, timeout=180):
        """Serves the folder. The address is compiled into the test builds, so
        while another test run holds it, this waits for it to become free."""
        address, port = self.host.rsplit(":", 1)
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        probe = f"{self.PROBE}{uuid.uuid4().hex}"
        deadline = time.monotonic() + timeout
        while True:
            self.log = open(self.folder / "server.log", "w")
            self.process = subprocess.Popen(["php", "-S", f"{address}:{port}", "-t", str(self.www)],
                                            stdout=self.log, stderr=subprocess.STDOUT)

            def ours():
                if self.process.poll() is not None:
                    return True
                try:
                    with opener.open(f"http://{self.host}{probe}", timeout=1) as reply:
                        reply.read()
                except OSError:
                    return False
                return probe in (self.folder / "server.log").read_text(errors="replace")
            wait_for(ours, timeout=15, what="the update server")
            if self.process.poll() is None:
                break
            # Another server holds the address.
            self.log.close()
            if time.monotonic() > deadline:
                raise RuntimeError(f"{self.host} stays in use by another server")
            time.sleep(1)
        self.mark()

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(5)
            self.process = None
            self.log.close()

    def all_requests(self):
        self.log.flush()
        text = (self.folder / "server.log").read_text(errors="replace")
        return [path for path in re.findall(r"\[\d{3}\]: GET (\S+)", text) if not path.startswith(self.PROBE)]

    def mark(self):
        """From now on requests() lists only what comes after this call."""
        self.marked = len(self.all_requests())

    def requests(self):
        return self.all_requests()[self.marked:]
