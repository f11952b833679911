/*
 * Reelform's SWFObject: puts a Flash movie into a page element, with its parameters
 * and the variables handed to the movie ("flashvars").
 *
 *   var so = new SWFObject(movie, id, width, height, version, background);
 *   so.addParam(name, value);       a <param> of the movie
 *   so.addVariable(name, value);    a variable of the movie
 *   so.write(elementId);            replaces the element's content by the movie
 *   getQueryParamValue(name);       a parameter of the page's own address, or ""
 *
 * The element's former content stays inside the movie's element as its fallback: a
 * browser that cannot show Flash shows it instead. Elements are built through the DOM,
 * never from text, so no value can change the page's markup.
 */
(function (global) {
	"use strict";

	function SWFObject(movie, id, width, height, version, background) {
		this.movie = String(movie);
		this.id = String(id);
		this.width = String(width);
		this.height = String(height);
		this.version = String(version);
		this.params = [];
		this.variables = [];
		if (background) {
			this.addParam("bgcolor", background);
		}
	}

	SWFObject.prototype.addParam = function (name, value) {
		this.params.push([String(name), String(value)]);
	};

	SWFObject.prototype.addVariable = function (name, value) {
		this.variables.push([String(name), value === undefined || value === null ? "" : String(value)]);
	};

	// "name=value&..." with every name and value encoded, as the movie reads them.
	SWFObject.prototype.getVariablePairs = function () {
		var pairs = [];
		for (var i = 0; i < this.variables.length; i++) {
			pairs.push(encodeURIComponent(this.variables[i][0]) + "=" + encodeURIComponent(this.variables[i][1]));
		}
		return pairs.join("&");
	};

	SWFObject.prototype.createElement = function (doc) {
		var movie = doc.createElement("object");
		movie.setAttribute("type", "application/x-shockwave-flash");
		movie.setAttribute("data", this.movie);
		movie.setAttribute("id", this.id);
		movie.setAttribute("name", this.id);
		movie.setAttribute("width", this.width);
		movie.setAttribute("height", this.height);
		var params = [["movie", this.movie]].concat(this.params);
		if (this.variables.length > 0) {
			params.push(["flashvars", this.getVariablePairs()]);
		}
		for (var i = 0; i < params.length; i++) {
			var param = doc.createElement("param");
			param.setAttribute("name", params[i][0]);
			param.setAttribute("value", params[i][1]);
			movie.appendChild(param);
		}
		return movie;
	};

	// Replaces the element's content by the movie; false when there is no such element.
	SWFObject.prototype.write = function (elementId) {
		var doc = global.document;
		var target = typeof elementId === "string" ? doc.getElementById(elementId) : elementId;
		if (!target) {
			return false;
		}
		var movie = this.createElement(doc);
		while (target.firstChild) {
			movie.appendChild(target.firstChild);
		}
		target.appendChild(movie);
		return true;
	};

	function getQueryParamValue(name) {
		var sources = [global.location.search, global.location.hash];
		for (var s = 0; s < sources.length; s++) {
			var text = sources[s].replace(/^[?#]/, "");
			var pairs = text === "" ? [] : text.split("&");
			for (var i = 0; i < pairs.length; i++) {
				var equals = pairs[i].indexOf("=");
				var key = equals < 0 ? pairs[i] : pairs[i].substring(0, equals);
				if (decodeComponent(key) === name) {
					return equals < 0 ? "" : decodeComponent(pairs[i].substring(equals + 1));
				}
			}
		}
		return "";
	}

	function decodeComponent(text) {
		try {
			return decodeURIComponent(text.replace(/\+/g, " "));
		} catch (e) {
			return text;
		}
	}

	global.SWFObject = SWFObject;
	global.getQueryParamValue = getQueryParamValue;
})(this);
