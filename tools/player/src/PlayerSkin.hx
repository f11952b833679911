import flash.display.BitmapData;
import flash.display.Graphics;
import flash.geom.Matrix;
import flash.geom.Point;
import flash.geom.Rectangle;

/** A template's look: its skin.ini and the picture the ini's rectangles point into. **/
class PlayerSkin {
	public var ini(default, null):SkinIni;

	var picture:BitmapData;

	public function new(ini:SkinIni, picture:BitmapData) {
		this.ini = ini;
		this.picture = picture;
	}

	/** The skin an SWF of ours lends: an object with the ini text and the picture. **/
	public static function fromLent(lent:Dynamic):PlayerSkin {
		if (lent == null || !Std.isOfType(lent.ini, String) || !Std.isOfType(lent.picture, BitmapData))
			return null;
		return new PlayerSkin(new SkinIni(lent.ini), lent.picture);
	}

	public function size(entry:String, key:String):Rectangle {
		return ini.rect(entry, key);
	}

	/**
		Paints the rectangle of the entry's key at the size as a nine-part picture: the corners
		up to the points keep their size, the edges and the middle stretch. False when the
		skin has no such rectangle.
	**/
	public function paint(g:Graphics, entry:String, key:String, width:Float, height:Float,
			?ltKey:String = "lefttoppoint", ?rbKey:String = "rightbottompoint"):Bool {
		var r = ini.rect(entry, key);
		if (r == null || width <= 0 || height <= 0)
			return false;
		var lt = ini.point(entry, ltKey);
		var rb = ini.point(entry, rbKey);
		var whole = rb.x <= lt.x || rb.y <= lt.y || rb.x > r.width || rb.y > r.height
			|| lt.x + r.width - rb.x >= width || lt.y + r.height - rb.y >= height;
		if (whole) {
			lt = new Point(0, 0);
			rb = new Point(r.width, r.height);
		}
		var sx = [0.0, lt.x, rb.x, r.width];
		var dx = [0.0, lt.x, width - (r.width - rb.x), width];
		var sy = [0.0, lt.y, rb.y, r.height];
		var dy = [0.0, lt.y, height - (r.height - rb.y), height];
		for (row in 0...3)
			for (col in 0...3) {
				var sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
				var dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
				if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
					continue;
				var m = new Matrix();
				m.translate(-(r.x + sx[col]), -(r.y + sy[row]));
				m.scale(dw / sw, dh / sh);
				m.translate(dx[col], dy[row]);
				g.beginBitmapFill(picture, m, false, true);
				g.drawRect(dx[col], dy[row], dw, dh);
				g.endFill();
			}
		return true;
	}
}
