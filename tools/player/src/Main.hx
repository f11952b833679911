import flash.display.Loader;
import flash.display.StageAlign;
import flash.display.StageScaleMode;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.SecurityErrorEvent;
import flash.net.URLRequest;
import flash.system.ApplicationDomain;
import flash.system.LoaderContext;

/**
	Every SWF of ours is this player, built with a skin of its own: "brx_player.swf" with
	the default look, each template SWF with its template's look. Loaded by another SWF it
	only lends its skin (through its class EmbeddedSkin); shown by the page it plays the
	page's "file", in the look of the page's "theme" SWF when one is given.
**/
class Main {
	static function main() {
		var root = flash.Lib.current;
		if (root.stage == null)
			return;
		var own = EmbeddedSkin.lent();
		root.stage.scaleMode = StageScaleMode.NO_SCALE;
		root.stage.align = StageAlign.TOP_LEFT;
		var params:Dynamic = root.loaderInfo.parameters;
		var options = {
			file: text(params, "file"),
			width: number(params, "width", 450, 1),
			height: number(params, "height", 370, 1),
			repeat: text(params, "repeat") == "1",
			autostart: text(params, "autostart") == "1",
			image: text(params, "image"),
			volume: number(params, "volume", 50, 0),
			topCaption: text(params, "top_caption"),
			bottomCaption: text(params, "bottom_caption")
		};
		var start = function(lent:Dynamic) {
			var skin = PlayerSkin.fromLent(lent);
			root.addChild(new Player(skin != null ? skin : PlayerSkin.fromLent(own), options));
		};
		var theme = text(params, "theme");
		if (theme == "")
			start(own);
		else
			borrowSkin(theme, own, start);
	}

	/** Loads the theme SWF apart from our own classes and takes the skin it lends. **/
	static function borrowSkin(url:String, own:Dynamic, done:Dynamic->Void) {
		var loader = new Loader();
		var finished = false;
		var finish = function(lent:Dynamic) {
			if (finished)
				return;
			finished = true;
			done(lent != null ? lent : own);
		};
		var info = loader.contentLoaderInfo;
		info.addEventListener(Event.INIT, function(_) {
			var lent:Dynamic = null;
			try {
				var lender:Dynamic = info.applicationDomain.getDefinition("EmbeddedSkin");
				lent = lender.lent();
			} catch (e:Dynamic) {}
			finish(lent);
		});
		info.addEventListener(IOErrorEvent.IO_ERROR, function(_) finish(null));
		info.addEventListener(SecurityErrorEvent.SECURITY_ERROR, function(_) finish(null));
		try {
			loader.load(new URLRequest(url), new LoaderContext(false, new ApplicationDomain()));
		} catch (e:Dynamic) {
			finish(null);
		}
	}

	static function text(params:Dynamic, name:String):String {
		var value = Reflect.field(params, name);
		return value == null ? "" : Std.string(value);
	}

	static function number(params:Dynamic, name:String, fallback:Int, least:Int):Int {
		var value = Std.parseInt(text(params, name));
		return value == null || value < least ? fallback : value;
	}
}
