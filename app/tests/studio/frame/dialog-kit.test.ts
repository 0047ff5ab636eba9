// @vitest-environment jsdom
// The studio's dialog kit: dialogs over a dimmed page, notices and floating
// panels; text goes in as text unless the caller marks its own markup.

import { afterEach, describe, expect, it, vi } from "vitest";
import { openFloatingPanel, openStudioDialog, showNotice, trustedMarkup } from "../../../src/studio/frame/dialog-kit";

const press = (target: Element, type: string, x = 0, y = 0): void => {
  target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y }));
};

afterEach(() => {
  document.body.replaceChildren();
});

describe("openStudioDialog", () => {
  it("closes on a press on the dimmed area, not inside the box", () => {
    const dialog = openStudioDialog("hello");
    const overlay = dialog.box.parentElement as HTMLElement;
    expect(overlay.parentElement).toBe(document.body);
    expect(overlay.style.zIndex).toBe("70");
    press(dialog.box, "mousedown");
    expect(overlay.isConnected).toBe(true);
    press(overlay, "mousedown");
    expect(overlay.isConnected).toBe(false);
  });

  it("puts text in as text, elements as they are, and markup only when the caller vouches for it", () => {
    expect(openStudioDialog("<b>x</b>").box.textContent).toBe("<b>x</b>");
    expect(openStudioDialog("<b>x</b>").box.querySelector("b")).toBeNull();
    const item = document.createElement("i");
    expect(openStudioDialog([item, " tail"]).box.firstChild).toBe(item);
    expect(openStudioDialog(trustedMarkup('<div id="t-x">ok</div>')).box.querySelector("#t-x")?.textContent).toBe("ok");
  });

  it("stacks: several dialogs may be open at once", () => {
    const first = openStudioDialog("a");
    openStudioDialog("b");
    expect(document.body.children).toHaveLength(2);
    first.close();
    expect(document.body.textContent).toBe("b");
  });
});

describe("showNotice", () => {
  it("without an action shows only OK, which closes it", () => {
    showNotice("Title <i>", "Text <b>");
    const buttons = [...document.querySelectorAll("button")];
    expect(buttons.map((button) => [button.className, button.textContent])).toEqual([["nt-ok", "OK"]]);
    expect(document.body.textContent).toContain("Title <i>");
    expect(document.querySelector("b, i")).toBeNull();
    buttons[0]?.click();
    expect(document.body.children).toHaveLength(0);
  });

  it("with an action shows Close and the action, which closes the notice before it runs", () => {
    const seen: number[] = [];
    const run = vi.fn(() => seen.push(document.body.children.length));
    showNotice("No folder", "Open a folder first.", { label: "Open vault…", run });
    expect([...document.querySelectorAll("button")].map((button) => button.textContent)).toEqual(["Close", "Open vault…"]);
    (document.querySelector(".nt-act") as HTMLButtonElement).click();
    expect(run).toHaveBeenCalledOnce();
    expect(seen).toEqual([0]);
  });
});

describe("openFloatingPanel", () => {
  it("drags by its handle and stops at the window's top-left corner", () => {
    const panel = openFloatingPanel("tool");
    const frame = panel.box.parentElement as HTMLElement;
    const handle = frame.firstElementChild as HTMLElement;
    expect(handle.textContent).toBe("⠿  drag to move");
    expect(frame.style.zIndex).toBe("71");
    frame.getBoundingClientRect = () => ({ left: 300, top: 80 }) as DOMRect;
    press(handle, "mousedown", 310, 90);
    press(document.body, "mousemove", 210, 60);
    expect([frame.style.left, frame.style.top, frame.style.right]).toEqual(["200px", "50px", "auto"]);
    press(document.body, "mousemove", -500, -500);
    expect([frame.style.left, frame.style.top]).toEqual(["0px", "0px"]);
    press(document.body, "mouseup");
    press(document.body, "mousemove", 400, 400);
    expect([frame.style.left, frame.style.top]).toEqual(["0px", "0px"]);
  });

  it("leaves no listener behind when closed while dragging", () => {
    const panel = openFloatingPanel("tool");
    const frame = panel.box.parentElement as HTMLElement;
    const removed = vi.spyOn(document, "removeEventListener");
    press(frame.firstElementChild as HTMLElement, "mousedown", 10, 10);
    panel.close();
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual(["mousemove", "mouseup"]);
    expect(frame.isConnected).toBe(false);
    removed.mockRestore();
  });
});
