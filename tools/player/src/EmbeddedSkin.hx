/** The picture of the skin this SWF was built with (skin.png in the build folder). **/
@:bitmap("skin.png") class SkinPicture extends flash.display.BitmapData {}

@:keep class EmbeddedSkin {
	/** The built-in skin in the form every SWF of ours lends it. **/
	public static function lent():Dynamic {
		return {ini: haxe.Resource.getString("skin.ini"), picture: new SkinPicture(0, 0)};
	}
}
