import flash.geom.Point;
import flash.geom.Rectangle;

/** A skin's ini text: sections and keys matched without regard to case. **/
class SkinIni {
	var sections:Map<String, Map<String, String>> = new Map();

	public function new(text:String) {
		var current:Map<String, String> = null;
		for (raw in ~/\r?\n/g.split(text == null ? "" : text)) {
			var line = StringTools.trim(raw);
			if (line == "" || line.charAt(0) == ";")
				continue;
			if (line.charAt(0) == "[" && line.charAt(line.length - 1) == "]") {
				var name = line.substr(1, line.length - 2).toLowerCase();
				current = sections.get(name);
				if (current == null)
					sections.set(name, current = new Map());
				continue;
			}
			var equals = line.indexOf("=");
			if (current != null && equals > 0) {
				var key = StringTools.trim(line.substr(0, equals)).toLowerCase();
				if (!current.exists(key))
					current.set(key, StringTools.trim(line.substr(equals + 1)));
			}
		}
	}

	public function get(section:String, key:String):String {
		var s = sections.get(section.toLowerCase());
		return s == null ? null : s.get(key.toLowerCase());
	}

	public function int(section:String, key:String, fallback:Int):Int {
		var value = get(section, key);
		var n = value == null ? null : Std.parseInt(value);
		return n == null ? fallback : n;
	}

	/** A class-library colour (0x00BBGGRR) as 0xRRGGBB; system colours give the fallback. **/
	public function color(section:String, key:String, fallback:Int):Int {
		var c = int(section, key, -1);
		if (c < 0)
			return fallback;
		return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
	}

	/** "left,top,right,bottom" (right and bottom exclusive); null when missing or empty. **/
	public function rect(section:String, key:String):Rectangle {
		var f = fields(get(section, key), 4);
		var r = new Rectangle(f[0], f[1], f[2] - f[0], f[3] - f[1]);
		return r.width > 0 && r.height > 0 ? r : null;
	}

	public function point(section:String, key:String):Point {
		var f = fields(get(section, key), 2);
		return new Point(f[0], f[1]);
	}

	/** Comma-separated numbers of which only the digits count; missing fields are 0. **/
	static function fields(text:String, count:Int):Array<Int> {
		var parts = text == null ? [] : text.split(",");
		var values = [];
		for (i in 0...count) {
			var digits = i < parts.length ? ~/[^0-9]/g.replace(parts[i], "") : "";
			values.push(digits == "" ? 0 : Std.parseInt(digits));
		}
		return values;
	}
}
