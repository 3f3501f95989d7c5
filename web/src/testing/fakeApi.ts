import { vi } from "vitest";

export interface Call {
  route: string;
  body: unknown;
}

/** Answers requests by "METHOD /path" with JSON, or with the `Response` a handler returns. */
export function fakeApi(handlers: Record<string, (body: any) => unknown>): Call[] {
  const calls: Call[] = [];
  vi.stubGlobal("fetch", async (address: string, init: RequestInit = {}) => {
    const route = `${init.method ?? "GET"} ${address.split("?")[0]}`;
    const body: unknown = init.body ? JSON.parse(init.body as string) : undefined;
    calls.push({ route, body });
    const answer = await handlers[route]?.(body);
    if (answer instanceof Response) return answer;
    return answer === undefined ? new Response("", { status: 404 }) : Response.json(answer);
  });
  return calls;
}
