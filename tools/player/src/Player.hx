import flash.display.DisplayObject;
import flash.display.Loader;
import flash.display.Shape;
import flash.display.Sprite;
import flash.events.AsyncErrorEvent;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.MouseEvent;
import flash.events.NetStatusEvent;
import flash.media.SoundTransform;
import flash.media.Video;
import flash.net.NetConnection;
import flash.net.NetStream;
import flash.net.URLRequest;
import flash.text.TextField;
import flash.text.TextFieldAutoSize;
import flash.text.TextFormat;
import flash.text.TextFormatAlign;

/** The page's parameters as the player reads them. **/
typedef PlayerOptions = {
	file:String,
	width:Int,
	height:Int,
	repeat:Bool,
	autostart:Bool,
	image:String,
	volume:Int,
	topCaption:String,
	bottomCaption:String
}

/**
	Plays one FLV file: the video above a control bar with the play/pause button, the seek
	bar and the time, all drawn from the skin's pictures. Loops and starts by itself when
	the page asks for it.
**/
class Player extends Sprite {
	static inline var BAR_HEIGHT = 32;
	static inline var CAPTION_HEIGHT = 18;
	static inline var TIME_WIDTH = 84;

	var skin:PlayerSkin;
	var options:PlayerOptions;
	var stream:NetStream;
	var video:Video;
	var videoArea:flash.geom.Rectangle;
	var poster:Loader;
	var button:Sprite;
	var buttonFace:Shape;
	var buttonState = "skinrect";
	var track:Sprite;
	var played:Shape;
	var playedWidth = -1;
	var thumb:Shape;
	var thumbWidth = 0.0;
	var trackWidth = 0.0;
	var trackHeight = 12;
	var time:TextField;
	var message:TextField;
	var duration = 0.0;
	var started = false;
	var playing = false;
	var ended = false;
	var dragging = false;

	public function new(skin:PlayerSkin, options:PlayerOptions) {
		super();
		this.skin = skin;
		this.options = options;
		var top = addCaption(options.topCaption, 0);
		var bottom = options.height - BAR_HEIGHT;
		if (addCaption(options.bottomCaption, bottom - CAPTION_HEIGHT) != 0)
			bottom -= CAPTION_HEIGHT;
		videoArea = new flash.geom.Rectangle(0, top, options.width, bottom - top);
		graphics.beginFill(0x000000);
		graphics.drawRect(videoArea.x, videoArea.y, videoArea.width, videoArea.height);
		graphics.endFill();
		buildVideo();
		buildBar(options.height - BAR_HEIGHT);
		openStream();
		addEventListener(Event.ENTER_FRAME, onFrame);
	}

	// ---- layout

	function addCaption(text:String, y:Int):Int {
		if (text == null || StringTools.trim(text) == "")
			return 0;
		var caption = label(options.width, TextFormatAlign.CENTER);
		caption.text = text;
		caption.y = y;
		addChild(caption);
		return CAPTION_HEIGHT;
	}

	function label(width:Int, align:TextFormatAlign):TextField {
		var ini = skin.ini;
		var format = new TextFormat(fontName(ini.get("stdlabel", "fontname")), ini.int("stdlabel", "fontheight", 12),
			ini.color("stdlabel", "fontcolor", 0x000000));
		format.align = align;
		var field = new TextField();
		field.defaultTextFormat = format;
		field.selectable = false;
		field.mouseEnabled = false;
		field.width = width;
		field.height = CAPTION_HEIGHT;
		return field;
	}

	static function fontName(name:String):String {
		return name == null || name == "" ? "_sans" : name;
	}

	function buildVideo() {
		video = new Video(Std.int(videoArea.width), Std.int(videoArea.height));
		video.x = videoArea.x;
		video.y = videoArea.y;
		video.smoothing = true;
		addChild(video);
		if (options.image != "") {
			poster = new Loader();
			poster.contentLoaderInfo.addEventListener(Event.INIT, function(_) fit(poster, poster.width, poster.height));
			poster.contentLoaderInfo.addEventListener(IOErrorEvent.IO_ERROR, function(_) {});
			poster.load(new URLRequest(options.image));
			addChild(poster);
		}
		message = label(Std.int(videoArea.width), TextFormatAlign.CENTER);
		message.textColor = 0xFFFFFF;
		message.y = videoArea.y + videoArea.height / 2 - CAPTION_HEIGHT / 2;
		addChild(message);
	}

	function buildBar(y:Int) {
		var bar = new Sprite();
		bar.y = y;
		addChild(bar);
		if (!skin.paint(bar.graphics, "panel", "skinrect", options.width, BAR_HEIGHT)) {
			bar.graphics.beginFill(skin.ini.color("SKINCOLORS", "cBtnFace", 0xD4D0C8));
			bar.graphics.drawRect(0, 0, options.width, BAR_HEIGHT);
			bar.graphics.endFill();
		}

		button = new Sprite();
		button.buttonMode = true;
		buttonFace = new Shape();
		button.addChild(buttonFace);
		var size = skin.size("button", "skinrect");
		var side = size == null ? 24 : Std.int(Math.min(size.height, BAR_HEIGHT - 4));
		button.graphics.beginFill(0, 0);
		button.graphics.drawRect(0, 0, side, side);
		button.graphics.endFill();
		button.x = 4;
		button.y = (BAR_HEIGHT - side) / 2;
		button.addEventListener(MouseEvent.ROLL_OVER, function(_) setButtonState("activeskinrect"));
		button.addEventListener(MouseEvent.ROLL_OUT, function(_) setButtonState("skinrect"));
		button.addEventListener(MouseEvent.MOUSE_DOWN, function(_) setButtonState("downskinrect"));
		button.addEventListener(MouseEvent.CLICK, function(_) {
			togglePlay();
			setButtonState("activeskinrect");
		});
		bar.addChild(button);

		time = label(TIME_WIDTH, TextFormatAlign.RIGHT);
		time.x = options.width - TIME_WIDTH - 6;
		time.y = (BAR_HEIGHT - CAPTION_HEIGHT) / 2;
		bar.addChild(time);

		buildTrack(bar, button.x + side + 8, time.x - 8);
		updateButton();
		updateTime();
	}

	function buildTrack(bar:Sprite, left:Float, right:Float) {
		var trough = skin.size("KZMMultyTrim", "skinrect");
		var thumbSize = skin.size("KZMMultyTrim", "buttonrect");
		var height = trackHeight = trough == null ? 12 : Std.int(trough.height);
		track = new Sprite();
		track.buttonMode = true;
		track.x = left;
		track.y = (BAR_HEIGHT - height) / 2;
		trackWidth = Math.max(10, right - left);
		if (!skin.paint(track.graphics, "KZMMultyTrim", "skinrect", trackWidth, height)) {
			track.graphics.beginFill(0, 0);
			track.graphics.drawRect(0, 0, trackWidth, height);
			track.graphics.endFill();
		}
		played = new Shape();
		played.y = 3;
		track.addChild(played);
		thumb = new Shape();
		if (thumbSize != null) {
			skin.paint(thumb.graphics, "KZMMultyTrim", "buttonrect", thumbSize.width, thumbSize.height);
			thumbWidth = thumbSize.width;
			thumb.y = (height - thumbSize.height) / 2;
		}
		track.addChild(thumb);
		track.addEventListener(MouseEvent.MOUSE_DOWN, onTrackDown);
		bar.addChild(track);
	}

	// ---- playback

	function openStream() {
		var connection = new NetConnection();
		connection.connect(null);
		stream = new NetStream(connection);
		stream.bufferTime = 1;
		stream.client = {onMetaData: onMetaData};
		stream.soundTransform = new SoundTransform(Math.max(0, Math.min(100, options.volume)) / 100);
		stream.addEventListener(NetStatusEvent.NET_STATUS, onStatus);
		stream.addEventListener(AsyncErrorEvent.ASYNC_ERROR, function(_) {});
		video.attachNetStream(stream);
		if (options.file == "")
			message.text = "No video.";
		else if (options.autostart)
			togglePlay();
	}

	function togglePlay() {
		if (options.file == "")
			return;
		if (!started || ended) {
			started = true;
			stream.play(options.file);
		} else if (playing) {
			stream.pause();
		} else {
			stream.resume();
		}
		ended = false;
		playing = !playing;
		if (poster != null && playing)
			poster.visible = false;
		updateButton();
	}

	function onMetaData(info:Dynamic) {
		if (info == null)
			return;
		if (info.duration != null)
			duration = info.duration;
		if (info.width != null && info.height != null)
			fit(video, info.width, info.height);
	}

	function onStatus(event:NetStatusEvent) {
		switch (event.info.code) {
			case "NetStream.Play.Stop":
				if (options.repeat) {
					stream.play(options.file);
				} else {
					playing = false;
					ended = true;
					stream.pause();
					updateButton();
				}
			case "NetStream.Play.StreamNotFound":
				message.text = "The video cannot be found.";
				playing = false;
				updateButton();
			default:
		}
	}

	/** Places the picture in the video area as large as it fits, keeping its proportions. **/
	function fit(item:DisplayObject, width:Float, height:Float) {
		if (width <= 0 || height <= 0)
			return;
		var scale = Math.min(videoArea.width / width, videoArea.height / height);
		item.width = width * scale;
		item.height = height * scale;
		item.x = videoArea.x + (videoArea.width - item.width) / 2;
		item.y = videoArea.y + (videoArea.height - item.height) / 2;
	}

	// ---- controls

	function setButtonState(state:String) {
		buttonState = state;
		updateButton();
	}

	function updateButton() {
		var entry = playing ? "button_pause" : "button";
		var size = skin.size(entry, buttonState);
		var state = size == null ? "skinrect" : buttonState;
		var face = skin.size(entry, state);
		buttonFace.graphics.clear();
		if (face != null)
			skin.paint(buttonFace.graphics, entry, state, face.width, face.height);
	}

	function onTrackDown(_) {
		dragging = true;
		stage.addEventListener(MouseEvent.MOUSE_MOVE, onDrag);
		stage.addEventListener(MouseEvent.MOUSE_UP, onDrop);
		showPosition(pointerShare());
	}

	function onDrag(_) {
		showPosition(pointerShare());
	}

	function onDrop(_) {
		stage.removeEventListener(MouseEvent.MOUSE_MOVE, onDrag);
		stage.removeEventListener(MouseEvent.MOUSE_UP, onDrop);
		dragging = false;
		if (!started || ended)
			togglePlay();
		if (duration > 0)
			stream.seek(pointerShare() * duration);
	}

	function pointerShare():Float {
		return Math.max(0, Math.min(1, track.mouseX / trackWidth));
	}

	function onFrame(_) {
		if (!dragging)
			showPosition(duration > 0 ? Math.min(1, stream.time / duration) : 0);
		updateTime();
	}

	function showPosition(share:Float) {
		thumb.x = (trackWidth - thumbWidth) * share;
		var width = Std.int(thumb.x + thumbWidth / 2);
		if (width == playedWidth)
			return;
		playedWidth = width;
		played.graphics.clear();
		if (width > 0)
			skin.paint(played.graphics, "KZMMultyTrim", "SelectionRect", width, trackHeight - 6, "LTSelPoint", "RBSelPoint");
	}

	function updateTime() {
		var position = stream == null ? 0 : stream.time;
		time.text = clock(position) + " / " + clock(duration);
	}

	static function clock(seconds:Float):String {
		var s = Std.int(Math.max(0, seconds));
		var rest = s % 60;
		return Std.int(s / 60) + ":" + (rest < 10 ? "0" : "") + rest;
	}
}
