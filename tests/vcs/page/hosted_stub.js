// A stand-in for the two hosted-git REST interfaces on the loopback address: repository pages
// with their paging headers, chosen error statuses and repository creation. It records every
// request it is sent. The browser reaches it through routeToStubs, which takes the page's https
// calls to the configured hosts and hands them to the stubs.
'use strict';

const http = require('http');

class HOSTED_STUB {
    // aKind is "github" or "gitlab".
    constructor(kind) {
        this.kind = kind;
        this.requests = [];
        this.reset();
    }

    // Pages of repositories, a status for listing (200 when null), and the creation's answer.
    reset() {
        this.pages = [[]];
        this.listStatus = null;
        this.createStatus = 201;
        this.createBody = null;
        this.requests.length = 0;
    }

    start() {
        this.server = http.createServer((request, response) => {
            let body = '';
            request.setEncoding('utf8');
            request.on('data', (chunk) => { body += chunk; });
            request.on('end', () => this.answer(request, body, response));
        });
        return new Promise((resolve) => this.server.listen(0, '127.0.0.1', () => {
            this.origin = `https://127.0.0.1:${this.server.address().port}`;
            resolve(this);
        }));
    }

    answer(request, body, response) {
        const url = new URL(request.url, 'http://stub');
        this.requests.push({ method: request.method, path: request.url, headers: request.headers, body });

        const headers = {
            'Content-Type': 'application/json',
            'Access-Control-Allow-Origin': '*',
            'Access-Control-Expose-Headers': 'Link, X-Next-Page'
        };
        const send = (status, value, text) => {
            response.writeHead(status, headers);
            response.end(text !== undefined ? text : JSON.stringify(value));
        };
        const listPath = this.kind === 'github' ? '/user/repos' : '/api/v4/projects';

        if (url.pathname !== listPath)
            return send(404, { message: 'Not Found' });

        if (request.method === 'GET') {
            if (this.listStatus)
                return send(this.listStatus, { message: 'refused' });
            const page = Number(url.searchParams.get('page'));
            const repos = this.pages[page - 1] || [];
            if (page < this.pages.length) {
                if (this.kind === 'github')
                    headers.Link = `<${this.origin}/user/repos?page=${page + 1}>; rel="next", <${this.origin}/user/repos?page=1>; rel="first"`;
                else
                    headers['X-Next-Page'] = String(page + 1);
            } else if (this.kind === 'gitlab') {
                headers['X-Next-Page'] = '';
            }
            return send(200, repos);
        }

        if (request.method === 'POST') {
            if (this.createStatus >= 300)
                return send(this.createStatus, this.createBody, typeof this.createBody === 'string' ? this.createBody : undefined);
            const asked = JSON.parse(body || '{}');
            const name = String(asked.name);
            const made = this.kind === 'github'
                ? { name, full_name: `octo/${name}`, private: asked.private, clone_url: `https://github.example/octo/${name}.git` }
                : { name, path_with_namespace: `lab/${name}`, visibility: asked.visibility, http_url_to_repo: `https://gitlab.example/lab/${name}.git` };
            return send(201, made);
        }

        return send(405, { message: 'Method Not Allowed' });
    }

    close() {
        return new Promise((resolve) => this.server.close(resolve));
    }
}

// Sends the page's calls to aStubs' https origins on to the stubs themselves.
async function routeToStubs(page, stubs) {
    for (const stub of stubs) {
        await page.route(`${stub.origin}/**`, async (route) => {
            const response = await route.fetch({ url: route.request().url().replace(/^https:/, 'http:'), maxRedirects: 0 });
            await route.fulfill({ response });
        });
    }
}

module.exports = { HOSTED_STUB, routeToStubs };
