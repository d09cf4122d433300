// Elements built from text only: nothing from the archive is ever parsed as HTML.
export function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else node.setAttribute(name, value);
  }
  for (const child of children) {
    if (child === null || child === undefined) continue;
    node.append(typeof child === 'string' ? document.createTextNode(child) : child);
  }
  return node;
}

export function fill(parent, children) {
  parent.replaceChildren(...children);
}

export const byId = (id) => document.getElementById(id);

export function showProblem(error) {
  const box = byId('problem');
  if (!error) {
    box.hidden = true;
    return;
  }
  box.textContent = error.message ?? String(error);
  box.hidden = false;
}
