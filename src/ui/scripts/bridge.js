window.bvApi = function (path) {
  var sep = path.indexOf("?") === -1 ? "?" : "&";
  return path + sep + "t=" + encodeURIComponent(window.__BV__.token);
};

window.bvCommand = function (cmd) {
  try {
    window.ipc.postMessage(JSON.stringify({ cmd: cmd }));
  } catch (e) {
    fetch(window.bvApi("/api/window"), {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ action: cmd }),
    });
  }
};
