<?php
// The manual download page: the published release and the SHA-256 of both
// files, read from the release manifest, so that files fetched by hand can
// be checked.
ini_set('display_errors', '0');
header('Content-Type: text/html; charset=utf-8');

function manifest(): ?array
{
    $text = @file_get_contents(__DIR__ . '/slownik.manifest');
    if ($text === false) {
        return null;
    }
    $fields = [];
    foreach (explode("\n", $text) as $line) {
        $parts = explode(' ', $line);
        if (count($parts) === 2 && $parts[0] === 'release') {
            $fields['release'] = $parts[1];
        } elseif (count($parts) === 4 && ($parts[0] === 'program' || $parts[0] === 'dictionary')) {
            $fields[$parts[0]] = ['name' => $parts[1], 'size' => $parts[2], 'sha256' => $parts[3]];
        }
    }
    return isset($fields['release'], $fields['program'], $fields['dictionary']) ? $fields : null;
}

function e(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES, 'UTF-8');
}

$manifest = manifest();
?>
<!DOCTYPE html>
<html lang="pl">
<head>
<meta charset="utf-8">
<title>Orlenta Vandra – pobieranie ręczne</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; padding: 0 1em; color: #222; }
h1 { background: #1a99cc; color: #fff; padding: .4em .6em; font-size: 1.3em; }
li { margin: .4em 0; }
code { background: #eee; padding: 0 .2em; word-break: break-all; }
td, th { text-align: left; padding: .2em .6em .2em 0; vertical-align: top; }
</style>
</head>
<body>
<h1>Orlenta Vandra – pobieranie plików</h1>
<?php if ($manifest === null): ?>
<p>Nie opublikowano jeszcze żadnego wydania.</p>
<?php else: ?>
<p>Automatyczna aktualizacja się nie powiodła? Pobierz pliki ręcznie.</p>
<p>Wydanie: <strong id="release"><?= e($manifest['release']) ?></strong></p>
<table>
<tr><th>Plik</th><th>Rozmiar (bajty)</th><th>SHA-256</th></tr>
<tr><td><a href="slownik.exe">Program</a></td><td><?= e($manifest['program']['size']) ?></td><td><code id="program-sha256"><?= e($manifest['program']['sha256']) ?></code></td></tr>
<tr><td><a href="slownik.txt">Słownik</a></td><td><?= e($manifest['dictionary']['size']) ?></td><td><code id="dictionary-sha256"><?= e($manifest['dictionary']['sha256']) ?></code></td></tr>
</table>
<p>Sprawdź pobrane pliki, zanim ich użyjesz: polecenie <code>sha256sum slownik.exe slownik.txt</code> musi pokazać dokładnie te sumy. Pliki o innych sumach usuń.</p>
<p>Jak zainstalować:</p>
<ol>
<li>Zamknij program (polecenie „Wyjdź” w menu paska).</li>
<li>Zapisz program w katalogu programu pod nazwą <code>slownik</code>, zastępując stary plik, i nadaj mu prawo wykonywania (<code>chmod +x slownik</code>).</li>
<li>Zapisz słownik w tym samym katalogu jako <code>slownik.txt</code>. Uwaga: zastąpi on Twój słownik razem z dopisanymi przez Ciebie słowami; zrób wcześniej kopię, jeśli chcesz je zachować.</li>
<li>Uruchom program ponownie.</li>
</ol>
<?php endif; ?>
</body>
</html>
