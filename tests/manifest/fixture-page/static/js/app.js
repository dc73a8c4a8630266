const root = document.getElementById("root");
root.textContent = "扫码联系客服";
const qr = document.createElement("img");
qr.src = "/二维码.jpg";
root.append(qr);
