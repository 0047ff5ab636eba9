// What the built-in plugins do with their side panels beyond the API.

/** Activates the side tab of a panel as a click on it would; nothing when there is no such tab. */
export function activatePanelTab(id: string): void {
  for (const tab of document.querySelectorAll<HTMLElement>(".side-tabs .side-tab")) {
    if (tab.dataset.tab === id) {
      tab.click();
      return;
    }
  }
}
