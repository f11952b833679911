// Plays an FLV file of H.264 video in the browser's own video element, through flv.js,
// where the browser offers what flv.js needs (Media Source Extensions): the element takes
// the place of the page's player element. Answers false, and changes nothing, elsewhere.
function playInVideoElement(elementId, file, width, height, autostart, repeat) {
    var box = document.getElementById(elementId);
    if (!box || !window.flvjs || !flvjs.isSupported())
        return false;
    var video = document.createElement("video");
    video.width = width;
    video.height = height;
    video.controls = true;
    video.loop = repeat;
    video.style.backgroundColor = "#000000";
    while (box.firstChild)
        box.removeChild(box.firstChild);
    box.appendChild(video);
    var player = flvjs.createPlayer({type: "flv", url: file});
    player.attachMediaElement(video);
    player.load();
    if (autostart) {
        var started = player.play();
        // A browser that lets no sound start without a click still starts the picture.
        if (started && started.catch)
            started.catch(function () {
                video.muted = true;
                player.play();
            });
    }
    return true;
}
